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

import os
from typing import Dict, Optional, Union

import numpy as np
import numpy.typing as npt

from ._core import Design, __version__, design, format_number, gain_from_db
from ._core import _design_arrays, _export

__all__ = [
    "Design",
    "__version__",
    "design",
    "design_many",
    "export",
    "format_number",
    "gain_from_db",
]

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


def export(
    design: Design,
    kind: str,
    *,
    wall: float = 1.0,
    length: str = "L",
    page: str = "a4",
    lang: Optional[str] = None,
    tabs: float = 0.0,
    path: Union[None, str, "os.PathLike[str]"] = None,
) -> Optional[bytes]:
    """The horn of a design as the file varnoke-calc --export writes, byte for byte.

    kind is "stl" (the walls as a binary STL solid, mm), "svg" (the walls unfolded at 1:1 on
    "a4" or "a3" pages) or "openems" (a Python script for openEMS). wall is the wall thickness
    in mm, length the flare's axial length, "L" or "corrected"; lang ("zh" or "en") the SVG's
    labels, None following the message locale as varnoke-calc does; tabs the width in mm of a
    glue tab along each SVG wall, 0 for none. Returns the bytes, or with path= writes them to
    that file and returns None.

    Raises ValueError with varnoke-calc's text for a design that stopped or makes no horn, and
    for an unknown kind, length, page or language.
    """
    data = _export(design, kind, float(wall), length, page, lang, float(tabs))
    if path is None:
        return data
    with open(path, "wb") as file:
        file.write(data)
    return None
