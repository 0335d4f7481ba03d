from typing import Dict, List, Optional, Tuple, Union

import numpy as np

__version__: str
TEXT_WIDTH: int
# The inputs' names in the window's order, as design() and design_many() take them.
_INPUT_NAMES: Tuple[str, ...]

Input = Union[float, int, str]
# s* and t*, the optimum phase constants, and 10·log10(2).
_OPTIMUM_PHASE: Tuple[float, float]
_HALF_POWER_DB: float

class GuideBandWarning(UserWarning):
    """A frequency outside the band in which the waveguide carries the TE10 mode alone: below
    its cut-off c/(2a), where no wave travels down it, or above the next mode's, TE20's c/a or,
    where b > a/2, TE01's c/(2b). The results are computed all the same."""

class NonPositiveSideWarning(UserWarning):
    """A waveguide side of zero or less: the results are the window's, but no horn is built
    from them."""

class Design:
    """One horn design: the results computed, their texts as the window writes them, and why
    the calculation stopped."""

    @property
    def A(self) -> Optional[float]: ...
    @property
    def B(self) -> Optional[float]: ...
    @property
    def RH(self) -> Optional[float]: ...
    @property
    def RE(self) -> Optional[float]: ...
    @property
    def L(self) -> Optional[float]: ...
    @property
    def ratio(self) -> Optional[float]: ...
    @property
    def L_corrected(self) -> Optional[float]: ...
    @property
    def results_done(self) -> int: ...
    @property
    def texts(self) -> Dict[str, str]: ...
    @property
    def stop(self) -> Optional[str]: ...
    @property
    def message(self) -> Optional[str]: ...
    def horn(self, length: str = "L") -> Tuple[float, float, float]:
        """The horn this design gives, (A, B, P) in mm, P being L or, with
        length="corrected", L_corrected."""

def design(
    a: Optional[Input] = None,
    b: Optional[Input] = None,
    freq: Optional[Input] = None,
    gain: Optional[Input] = None,
    *,
    waveguide: Optional[str] = None,
) -> Design:
    """Sizes one horn from the waveguide sides a and b (mm), the frequency freq (GHz) and the
    gain (a power ratio). Each input is a number or a text, read as varnoke-calc reads it;
    waveguide="WR-90" (or "R100", "BJ100") gives a and b instead."""

def _export(
    design: Design,
    kind: str,
    wall: float,
    length: str,
    page: str,
    lang: Optional[str],
    tabs: float,
) -> bytes: ...

def _message(english: str, arguments: List[str]) -> str:
    """A message of the package in the process's language, %1, %2, ... replaced by the
    arguments."""

def format_number(value: float) -> str:
    """The window's text for a finite value."""

def gain_from_db(db: Union[float, int, str]) -> float:
    """The gain, as a power ratio, for a level in decibels: the double nearest to 10^(db/10)
    for the decimal db, the gain varnoke-calc --gain-db uses."""

def _design_arrays(
    a: np.ndarray, b: np.ndarray, freq: np.ndarray, gain: np.ndarray, texts: bool
) -> Dict[str, np.ndarray]:
    """design_many's loop: an array for each result, "RH/RE" also under "ratio"."""

def _analyze_arrays(
    a: np.ndarray,
    b: np.ndarray,
    A: np.ndarray,
    B: np.ndarray,
    P: np.ndarray,
    freq: np.ndarray,
    distance: np.ndarray,
) -> Dict[str, np.ndarray]: ...
def _pattern_arrays(
    a: np.ndarray,
    b: np.ndarray,
    A: np.ndarray,
    B: np.ndarray,
    P: np.ndarray,
    freq: np.ndarray,
    distance: np.ndarray,
    theta: np.ndarray,
) -> Tuple[np.ndarray, np.ndarray]: ...
def _exact_arrays(
    a: np.ndarray, b: np.ndarray, freq: np.ndarray, gain: np.ndarray, s: np.ndarray, t: np.ndarray
) -> Dict[str, np.ndarray]: ...
def _beamwidth_arrays(
    a: np.ndarray, b: np.ndarray, freq: np.ndarray, e: np.ndarray, h: np.ndarray,
    level: np.ndarray,
) -> Dict[str, np.ndarray]: ...
def _dish_feed_arrays(
    a: np.ndarray, b: np.ndarray, freq: np.ndarray, f_over_d: np.ndarray, taper: np.ndarray
) -> Dict[str, np.ndarray]: ...
def _dish_arrays(
    a: np.ndarray,
    b: np.ndarray,
    A: np.ndarray,
    B: np.ndarray,
    P: np.ndarray,
    freq: np.ndarray,
    f_over_d: np.ndarray,
) -> Dict[str, np.ndarray]: ...
