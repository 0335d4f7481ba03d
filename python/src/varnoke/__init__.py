"""Optimum-gain pyramidal horn designs with the digits of the Varnoke window.

>>> import varnoke
>>> d = varnoke.design(22.86, 10.16, 10, 100)
>>> d.texts["RE"]
'180.345855402915'
>>> r = varnoke.design_many(22.86, 10.16, [8, 10, 12], 100)
>>> r["A"]
array([168.75, 135.  , 112.5 ])
>>> A, B, P = d.horn()
>>> g = varnoke.analyze(22.86, 10.16, A, B, P, [8.2, 10, 12.4])
>>> g["directivity_dbi"].round(2)
array([19.  , 20.1 , 20.96])
"""

from __future__ import annotations

import os
from typing import Dict, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt

from ._core import Design, __version__, design, format_number, gain_from_db
from ._core import _INPUT_NAMES, _analyze_arrays, _design_arrays, _export, _pattern_arrays

__all__ = [
    "Design",
    "__version__",
    "analyze",
    "design",
    "design_many",
    "export",
    "format_number",
    "gain_from_db",
    "pattern",
]


ArrayInput = Union[float, npt.ArrayLike]


def _as_float_array(value: ArrayInput, name: str, function: str = "design_many") -> np.ndarray:
    array = np.asarray(value)
    if array.dtype.kind not in "biuf":
        raise TypeError(
            f"{name}: {function} takes numbers, not an array of {array.dtype}; "
            "read texts with design()"
        )
    return array.astype(np.float64, copy=False)


def _broadcast(values, names, function: str):
    arrays = [_as_float_array(value, name, function) for value, name in zip(values, names)]
    try:
        return np.broadcast_arrays(*arrays)
    except ValueError:
        shapes = ", ".join(f"{name} {array.shape}" for name, array in zip(names, arrays))
        raise ValueError(f"the inputs cannot be broadcast together: {shapes}") from None


_HORN_NAMES = ("a", "b", "A", "B", "P", "freq", "distance")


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
    (float64, NaN where the calculation stopped before that result), "ratio", the very array of
    "RH/RE" under the name of Design's attribute, and "results_done" (int8, 0 to 7). With
    texts=True the dict also holds "texts": for each result, "ratio" included, an array of the
    texts the window writes ("" where not computed). The loop runs in C++ without the GIL.

    Raises ValueError naming the input that cannot be broadcast or holds a value that is not
    finite, and TypeError for an input that is not numeric.
    """
    broadcast = _broadcast((a, b, freq, gain), _INPUT_NAMES, "design_many")
    return _design_arrays(*broadcast, texts)


def _far_field(distance: Optional[ArrayInput]) -> ArrayInput:
    return np.inf if distance is None else distance


def analyze(
    a: ArrayInput,
    b: ArrayInput,
    A: ArrayInput,
    B: ArrayInput,
    P: ArrayInput,
    freq: ArrayInput,
    distance: Optional[ArrayInput] = None,
) -> Dict[str, np.ndarray]:
    """What a pyramidal horn does at a frequency, as varnoke-calc --analyze writes it.

    a and b are the feed's sides, A and B the aperture's and P the flare's axial length (mm),
    freq the frequency (GHz), distance the range in mm (None, or inf, for the far field). Each
    is a number or an array, and they broadcast together as NumPy arrays do; Design.horn()
    gives A, B and P of a design. Returns a dict of float64 arrays of the broadcast shape under
    varnoke-calc's column names: "at" (the frequency), "directivity", "directivity_dbi",
    "efficiency", "s", "t", "hpbw_e", "hpbw_h", "bw10_e", "bw10_h" (degrees), "sidelobe_e",
    "sidelobe_h" (dB) and "far_field" (mm); NaN where the pattern does not fall that far or
    has no side lobe within 90 degrees. The loop runs in C++ without the GIL.

    Raises ValueError naming the first horn the analysis refuses (A <= a, a frequency at or
    below the feed's cut-off, ...) or the inputs that cannot be broadcast, and TypeError for an
    input that is not numeric.
    """
    values = (a, b, A, B, P, freq, _far_field(distance))
    return _analyze_arrays(*_broadcast(values, _HORN_NAMES, "analyze"))


def pattern(
    a: ArrayInput,
    b: ArrayInput,
    A: ArrayInput,
    B: ArrayInput,
    P: ArrayInput,
    freq: ArrayInput,
    theta_deg: ArrayInput,
    distance: Optional[ArrayInput] = None,
) -> Tuple[np.ndarray, np.ndarray]:
    """The E- and H-plane patterns of a horn at the angles theta_deg (degrees from the axis),
    in dB relative to the axis, as varnoke-calc --analyze --pattern writes them.

    The arguments are analyze's and theta_deg, all broadcast together. Returns the two arrays
    (e_plane, h_plane) of the broadcast shape. Raises ValueError as analyze does.
    """
    values = (a, b, A, B, P, freq, _far_field(distance), theta_deg)
    names = _HORN_NAMES + ("theta_deg",)
    return _pattern_arrays(*_broadcast(values, names, "pattern"))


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
