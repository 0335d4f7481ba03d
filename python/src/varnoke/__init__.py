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
>>> feed = varnoke.size_dish_feed(22.86, 10.16, 10, 0.6)
>>> float(feed["dish_efficiency"].round(3))
0.669
"""

from __future__ import annotations

import os
from typing import Dict, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt

from ._core import Design, GuideBandWarning, NonPositiveSideWarning, __version__, design
from ._core import format_number, gain_from_db
from ._core import _INPUT_NAMES, _analyze_arrays, _design_arrays, _export, _pattern_arrays
from ._core import _HALF_POWER_DB, _OPTIMUM_PHASE, _beamwidth_arrays, _dish_arrays
from ._core import _dish_feed_arrays, _exact_arrays
from ._core import _message as _core_message


def _message(english: str, *arguments: str) -> str:
    """The message in the process's language, as the module's other errors are."""
    return _core_message(english, list(arguments))


__all__ = [
    "Design",
    "GuideBandWarning",
    "NonPositiveSideWarning",
    "__version__",
    "analyze",
    "design",
    "design_many",
    "dish",
    "export",
    "format_number",
    "gain_from_db",
    "pattern",
    "size_dish_feed",
    "size_exact",
    "size_to_beamwidths",
]


ArrayInput = Union[float, npt.ArrayLike]


def _as_float_array(value: ArrayInput, name: str, function: str = "design_many") -> np.ndarray:
    array = np.asarray(value)
    if array.dtype.kind not in "biuf":
        raise TypeError(
            _message("%1: %2 takes numbers, not an array of %3; read texts with design()",
                     name, function, str(array.dtype))
        )
    return array.astype(np.float64, copy=False)


def _broadcast(values, names, function: str):
    arrays = [_as_float_array(value, name, function) for value, name in zip(values, names)]
    try:
        return np.broadcast_arrays(*arrays)
    except ValueError:
        shapes = ", ".join(f"{name} {array.shape}" for name, array in zip(names, arrays))
        raise ValueError(_message("the inputs cannot be broadcast together: %1", shapes)) from None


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


# --- horns sized for a job ---------------------------------------------------------------


def _with_inputs(names, arrays, result):
    """The job's inputs under the command line's column names, then its results."""
    columns = {name: np.array(array) for name, array in zip(names, arrays)}
    columns.update(result)
    return columns


def _power_ratio(level_db, name: str, function: str) -> np.ndarray:
    """10^(-level/10) for each level in dB, the double nearest to it for the level's shortest
    digits, as varnoke-calc reads --level and --taper."""
    levels = _as_float_array(level_db, name, function)
    unique, inverse = np.unique(levels, return_inverse=True)
    ratios = np.array([gain_from_db(-float(x)) if np.isfinite(x) else np.nan for x in unique])
    return ratios[inverse].reshape(levels.shape)


def size_exact(
    a: ArrayInput,
    b: ArrayInput,
    freq: ArrayInput,
    gain: ArrayInput,
    phase: Optional[Tuple[ArrayInput, ArrayInput]] = None,
) -> Dict[str, np.ndarray]:
    """The horn that really has the gain, as varnoke-calc --exact sizes it.

    a and b are the waveguide's sides (mm), freq the frequency (GHz) and gain the directivity
    wanted (a power ratio). The horn is the realizable one (one flare length for both planes) of
    phase constants s* and t*, the optimum's, whose directivity in the analysis's model is the
    gain; phase=(s, t) takes other phase constants, (0.25, 0.375) the textbook's. All broadcast
    together. Returns a dict of float64 arrays under varnoke-calc's column names: the inputs
    "a", "b", "freq", "gain", then "A", "B", "P" (mm), then analyze's columns at freq.

    Raises ValueError naming the first job that cannot be sized (a gain below the smallest horn's
    directivity, ...) with its reason, and TypeError for an input that is not numeric.
    """
    s, t = _OPTIMUM_PHASE if phase is None else phase
    names = ("a", "b", "freq", "gain", "s", "t")
    arrays = _broadcast((a, b, freq, gain, s, t), names, "size_exact")
    return _with_inputs(names[:4], arrays[:4], _exact_arrays(*arrays))


def size_to_beamwidths(
    a: ArrayInput,
    b: ArrayInput,
    freq: ArrayInput,
    e: ArrayInput,
    h: ArrayInput,
    level: Optional[ArrayInput] = None,
) -> Dict[str, np.ndarray]:
    """The horn with given beamwidths, as varnoke-calc --beamwidth sizes it.

    e and h are the full E- and H-plane widths wanted (degrees), measured level dB below the
    axis (half power, 10·log10(2) dB, when None). The horn is of phase constant t = t*: its side
    A gives the H-plane width, P follows, and B is the smallest B > b whose E-plane width comes
    down to e. All broadcast together. Returns a dict of float64 arrays: "a", "b", "freq",
    "beamwidth_e", "beamwidth_h", "level", then "A", "B", "P" and analyze's columns at freq.

    Raises ValueError naming the first job out of reach with the limit it can reach (the widest
    H-plane width of the open guide, the narrowest E-plane width of that flare length, ...).
    """
    level_db = _HALF_POWER_DB if level is None else level
    names = ("a", "b", "freq", "beamwidth_e", "beamwidth_h", "level")
    arrays = _broadcast((a, b, freq, e, h, level_db), names, "size_to_beamwidths")
    # Half power is the power ratio 1/2 exactly, as varnoke-calc takes it without --level.
    ratios = (np.full(arrays[5].shape, 0.5) if level is None
              else _power_ratio(arrays[5], "level", "size_to_beamwidths"))
    return _with_inputs(names, arrays, _beamwidth_arrays(*arrays[:5], ratios))


def size_dish_feed(
    a: ArrayInput,
    b: ArrayInput,
    freq: ArrayInput,
    f_over_d: ArrayInput,
    taper: Union[str, ArrayInput] = 10.0,
) -> Dict[str, np.ndarray]:
    """The feed horn for a prime-focus dish, as varnoke-calc --dish sizes it.

    f_over_d is the dish's focal ratio, whose rim the focus sees at the edge angle
    θ0 = 2·atan(1/(4·f/D)). With taper in dB the horn has both planes' widths 2·θ0 at that
    level, so that the rim is lit taper dB below the axis; taper="best" gives instead the horn
    of the family (t = t*) whose dish efficiency is highest. All broadcast together. Returns a
    dict of float64 arrays: "a", "b", "freq", "f_over_d", "taper" (NaN for "best"), then "A",
    "B", "P", analyze's columns at freq and dish's.

    Raises ValueError naming the first job that cannot be sized, with its reason.
    """
    best = isinstance(taper, str)
    if best and taper.lower() != "best":
        raise ValueError(_message("taper must be a level in dB or 'best', not %1", repr(taper)))
    names = ("a", "b", "freq", "f_over_d", "taper")
    arrays = _broadcast((a, b, freq, f_over_d, np.nan if best else taper), names,
                        "size_dish_feed")
    ratios = arrays[4] if best else _power_ratio(arrays[4], "taper", "size_dish_feed")
    return _with_inputs(names, arrays, _dish_feed_arrays(*arrays[:4], ratios))


def dish(
    a: ArrayInput,
    b: ArrayInput,
    A: ArrayInput,
    B: ArrayInput,
    P: ArrayInput,
    freq: ArrayInput,
    f_over_d: ArrayInput,
) -> Dict[str, np.ndarray]:
    """A horn as the feed of a prime-focus dish of focal ratio f_over_d, as varnoke-calc
    --analyze --dish writes it.

    The horn's arguments are analyze's; all broadcast together. Returns a dict of float64
    arrays: "edge_angle" (degrees), "dish_efficiency", "spillover", "illumination" and
    "phase_centre" (mm behind the aperture: the point to put at the focus). The efficiency is
    the textbook's aperture efficiency of a feed, averaged over its two principal planes, at
    the phase centre that makes it greatest.

    Raises ValueError naming the first horn the analysis refuses or a focal ratio that is not
    above 0.
    """
    names = ("a", "b", "A", "B", "P", "freq", "f_over_d")
    return _dish_arrays(*_broadcast((a, b, A, B, P, freq, f_over_d), names, "dish"))
