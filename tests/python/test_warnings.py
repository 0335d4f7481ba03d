"""What a call's inputs do not make is warned of, as varnoke-calc notes it: a frequency outside
the band in which the guide carries TE10 alone (GuideBandWarning) and a side of zero or less
(NonPositiveSideWarning), each of its own category, once a call, in the process's language,
at the caller's line, and never changing a result."""

import warnings

import numpy as np
import pytest

import varnoke

BELOW_WR90 = ("5 GHz is below the TE10 cut-off of the 22.86 by 10.16 mm guide, where no wave "
              "travels down it; it carries TE10 alone from 6.557 to 13.11 GHz")
ABOVE_WR90 = ("14 GHz is above the TE20 cut-off of the 22.86 by 10.16 mm guide, where TE20 "
              "travels beside TE10; it carries TE10 alone from 6.557 to 13.11 GHz")
BELOW_WR90_ZH = ("5 GHz 低于 22.86 × 10.16 mm 波导 TE10 模的截止频率，波导中没有波传播；"
                 "该波导只传 TE10 模的频段是 6.557 到 13.11 GHz")
ABOVE_WR90_ZH = ("14 GHz 高于 22.86 × 10.16 mm 波导 TE20 模的截止频率，TE20 模与 TE10 模一同"
                 "传播；该波导只传 TE10 模的频段是 6.557 到 13.11 GHz")
SIDE = "a = -22.86 mm is a side of zero or less: the results are the window's, but no horn is " \
       "built from them"
SIDE_ZH = "边长 a = -22.86 mm 不大于 0：结果与窗口算出的相同，但这样的尺寸做不出喇叭"

WORKED_HORN = varnoke.design(22.86, 10.16, 10, 100).horn()
Band = varnoke.GuideBandWarning
Side = varnoke.NonPositiveSideWarning

# Each call, and the warnings it gives, in English and in Chinese.
CASES = [
    ("design_below", lambda: varnoke.design(22.86, 10.16, 5, 100),
     [(Band, BELOW_WR90)], [(Band, BELOW_WR90_ZH)]),
    ("design_above", lambda: varnoke.design(waveguide="WR-90", freq=14, gain=100),
     [(Band, ABOVE_WR90)], [(Band, ABOVE_WR90_ZH)]),
    # b > a/2: TE01 comes first.
    ("design_above_te01", lambda: varnoke.design(20, 15, "12", 100),
     [(Band, "12 GHz is above the TE01 cut-off of the 20 by 15 mm guide, where TE01 travels "
             "beside TE10; it carries TE10 alone from 7.495 to 9.993 GHz")],
     [(Band, "12 GHz 高于 20 × 15 mm 波导 TE01 模的截止频率，TE01 模与 TE10 模一同传播；该波导"
             "只传 TE10 模的频段是 7.495 到 9.993 GHz")]),
    ("design_side", lambda: varnoke.design(-22.86, 10.16, 10, 100),
     [(Side, SIDE)], [(Side, SIDE_ZH)]),
    # Twelve designs, four below the band and one above: each kind once, at its first.
    ("design_many", lambda: varnoke.design_many(22.86, 10.16, np.arange(3, 15), 100),
     [(Band, "the design at (0,): " + BELOW_WR90.replace("5 GHz", "3 GHz", 1)),
      (Band, "the design at (11,): " + ABOVE_WR90)],
     [(Band, "位于 (0,) 的设计：" + BELOW_WR90_ZH.replace("5 GHz", "3 GHz", 1)),
      (Band, "位于 (11,) 的设计：" + ABOVE_WR90_ZH)]),
    ("design_many_grid", lambda: varnoke.design_many([[22.86, -22.86]], 10.16, [[10], [14]], 100),
     [(Side, "the design at (0, 1): " + SIDE), (Band, "the design at (1, 0): " + ABOVE_WR90)],
     [(Side, "位于 (0, 1) 的设计：" + SIDE_ZH), (Band, "位于 (1, 0) 的设计：" + ABOVE_WR90_ZH)]),
    # The analysis refuses what is below the cut-off; above the next mode it analyses the model.
    ("analyze", lambda: varnoke.analyze(22.86, 10.16, *WORKED_HORN, [10, 14]),
     [(Band, "the horn at (1,): " + ABOVE_WR90)], [(Band, "位于 (1,) 的喇叭：" + ABOVE_WR90_ZH)]),
    # The first element is the first angle's.
    ("pattern", lambda: varnoke.pattern(22.86, 10.16, *WORKED_HORN, 14, [0, 10]),
     [(Band, "the horn at (0,): " + ABOVE_WR90)], [(Band, "位于 (0,) 的喇叭：" + ABOVE_WR90_ZH)]),
    ("size_exact", lambda: varnoke.size_exact(22.86, 10.16, 14, 100),
     [(Band, ABOVE_WR90)], [(Band, ABOVE_WR90_ZH)]),
    ("dish", lambda: varnoke.dish(22.86, 10.16, *WORKED_HORN, 14, 0.5),
     [(Band, ABOVE_WR90)], [(Band, ABOVE_WR90_ZH)]),
]


def warned(call):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = call()
    return result, caught


@pytest.mark.parametrize("name, call, english, chinese", CASES, ids=[c[0] for c in CASES])
def test_each_slip_is_warned_of_once_in_the_process_language_at_the_callers_line(
        speak_in, name, call, english, chinese):
    for language, expected in (("en", english), ("zh", chinese)):
        speak_in(language)
        _, caught = warned(call)
        assert [(w.category, str(w.message)) for w in caught] == expected, language
        # Where the slip was made: this file's line, not the package's.
        assert {w.filename for w in caught} == {__file__}, language


@pytest.mark.parametrize("name, call, english, chinese", CASES, ids=[c[0] for c in CASES])
def test_a_warning_changes_no_result_and_a_script_can_filter_it(name, call, english, chinese):
    noted, _ = warned(call)
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # any other warning fails the test
        warnings.simplefilter("ignore", Band)
        warnings.simplefilter("ignore", Side)
        quiet = call()
    if isinstance(noted, dict):
        assert noted.keys() == quiet.keys()
        for key in noted:
            np.testing.assert_array_equal(noted[key], quiet[key], err_msg=key)
    elif isinstance(noted, tuple):
        for mine, theirs in zip(noted, quiet):
            np.testing.assert_array_equal(mine, theirs)
    else:
        assert repr(noted) == repr(quiet)
    # Turned into an error by a filter, the warning is raised as its category.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(english[0][0]):
            call()


def test_designs_inside_the_band_give_no_warning():
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        varnoke.design(22.86, 10.16, 10, 100)
        varnoke.design_many(22.86, 10.16, np.linspace(6.56, 13.1, 50), 100)
        varnoke.analyze(22.86, 10.16, *WORKED_HORN, [8.2, 10, 12.4])
        # A frequency of 0 stops the design, and is no slip of the band.
        varnoke.design(22.86, 10.16, 0, 100)


def test_the_categories_are_the_packages_own_user_warnings():
    for category in (Band, Side):
        assert issubclass(category, UserWarning)
        assert category is not UserWarning
        assert category.__name__ in varnoke.__all__
        assert category.__module__ == "varnoke"
        assert category.__doc__
    assert not issubclass(Band, Side) and not issubclass(Side, Band)
