"""Optimum-gain pyramidal horn designs with the digits of the Varnoke window.

>>> import varnoke
>>> d = varnoke.design(22.86, 10.16, 10, 100)
>>> d.texts["RE"]
'180.345855402915'
>>> r = varnoke.design_many(22.86, 10.16, [8, 10, 12], 100)
>>> r["A"]
array([168.75, 135.  , 112.5 ])
"""

from __future__ import annotations

from typing import Dict, Union

import numpy as np
import numpy.typing as npt

from ._core import Design, __version__, design, format_number, gain_from_db
from ._core import _design_arrays

__all__ = ["Design", "__version__", "design", "design_many", "format_number", "gain_from_db"]

_INPUT_NAMES = ("a", "b", "freq", "gain")

ArrayInput = Union[float, npt.ArrayLike]


def _as_float_array(value: ArrayInput, name: str) -> np.ndarray:
    array = np.asarray(value)
    if array.dtype.kind not in "biuf":
        raise TypeError(
            f"{name}: design_many takes numbers, not an array of {array.dtype}; "
            "read texts with design()"
        )
    return array.astype(np.float64, copy=False)


def design_many(
    a: ArrayInput,
    b: ArrayInput,
    freq: ArrayInput,
    gain: ArrayInput,
    *,
    texts: bool = False,
) -> Dict[str, np.ndarray]:
    """Sizes a horn for every element of the broadcast inputs.

    a and b are the waveguide sides (mm), freq the frequency (GHz) and gain the gain as a power
    ratio; each is a number or an array, and they broadcast together as NumPy arrays do. Returns
    a dict of arrays of the broadcast shape: "A", "B", "RH", "RE", "L", "RH/RE" and "L_corrected"
    (float64, NaN where the calculation stopped before that result) and "results_done" (int8,
    0 to 7). With texts=True the dict also holds "texts": for each result, an array of the texts
    the window writes ("" where not computed). The loop runs in C++ without the GIL.

    Raises ValueError naming the input that cannot be broadcast or holds a value that is not
    finite, and TypeError for an input that is not numeric.
    """
    arrays = [_as_float_array(value, name) for value, name in zip((a, b, freq, gain), _INPUT_NAMES)]
    try:
        broadcast = np.broadcast_arrays(*arrays)
    except ValueError:
        shapes = ", ".join(f"{name} {array.shape}" for name, array in zip(_INPUT_NAMES, arrays))
        raise ValueError(f"the inputs cannot be broadcast together: {shapes}") from None
    return _design_arrays(*broadcast, texts)
