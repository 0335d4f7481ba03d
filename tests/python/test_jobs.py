"""size_exact(), size_to_beamwidths(), size_dish_feed() and dish(): their columns, their
broadcasting, the levels in decibels read as varnoke-calc reads them, and their refusals. The
figures themselves are checked against mpmath and SciPy in the horn library's tests."""

import csv
import io
import math

import numpy as np
import pytest

import varnoke

ANALYSIS = ["at", "directivity", "directivity_dbi", "efficiency", "s", "t", "hpbw_e", "hpbw_h",
            "bw10_e", "bw10_h", "sidelobe_e", "sidelobe_h", "far_field"]
DISH = ["edge_angle", "dish_efficiency", "spillover", "illumination", "phase_centre"]
WR90 = (22.86, 10.16)


def jobs():
    """Each job with arguments that broadcast to (2, 3), and the names of its inputs."""
    freq = np.array([9.0, 10.0, 11.0])
    return {
        "exact": (varnoke.size_exact, (*WR90, freq, np.array([[80.0], [300.0]])),
                  ["a", "b", "freq", "gain"]),
        "beamwidths": (varnoke.size_to_beamwidths,
                       (*WR90, freq, np.array([[30.0], [40.0]]), 24.0),
                       ["a", "b", "freq", "beamwidth_e", "beamwidth_h", "level"]),
        "dish feed": (varnoke.size_dish_feed, (*WR90, freq, np.array([[0.45], [0.8]])),
                      ["a", "b", "freq", "f_over_d", "taper"]),
    }


@pytest.mark.parametrize("job", ["exact", "beamwidths", "dish feed"])
def test_columns_are_the_programs_and_broadcast_like_design_many(job):
    function, arguments, inputs = jobs()[job]
    result = function(*arguments)
    extra = DISH if job == "dish feed" else []
    assert list(result) == inputs + ["A", "B", "P"] + ANALYSIS + extra
    assert all(column.shape == (2, 3) for column in result.values())
    for i in range(2):
        for j in range(3):
            one = function(*(np.broadcast_to(x, (2, 3))[i, j] for x in arguments))
            for name in result:
                np.testing.assert_array_equal(result[name][i, j], one[name], err_msg=name)


@pytest.mark.parametrize("job", ["exact", "beamwidths", "dish feed"])
def test_the_analysis_and_the_dish_are_those_of_the_horn_made(job):
    function, arguments, _ = jobs()[job]
    result = function(*arguments)
    analysis = varnoke.analyze(result["a"], result["b"], result["A"], result["B"], result["P"],
                               result["freq"])
    for name in ANALYSIS:
        np.testing.assert_array_equal(result[name], analysis[name], err_msg=name)
    if job == "dish feed":
        dish = varnoke.dish(result["a"], result["b"], result["A"], result["B"], result["P"],
                            result["freq"], result["f_over_d"])
        for name in DISH:
            np.testing.assert_array_equal(result[name], dish[name], err_msg=name)


def test_the_exact_horn_has_its_gain_at_the_phase_constants_given():
    optimum = varnoke.size_exact(*WR90, 10, [50, 100, 1000])
    np.testing.assert_allclose(optimum["directivity"], [50, 100, 1000], rtol=1e-13)
    textbook = varnoke.size_exact(*WR90, 10, 100, phase=(0.25, 0.375))
    assert math.isclose(textbook["s"], 0.25, rel_tol=1e-14)
    assert math.isclose(textbook["t"], 0.375, rel_tol=1e-14)


def test_levels_in_decibels_are_read_as_the_program_reads_them():
    half = varnoke.size_to_beamwidths(*WR90, 10, 15.4, 17.2)
    assert half["level"] == 10 * math.log10(2)
    assert math.isclose(half["hpbw_e"], 15.4, rel_tol=1e-12)
    explicit = varnoke.size_to_beamwidths(*WR90, 10, 15.4, 17.2, level=half["level"])
    assert explicit["A"] == half["A"] and explicit["B"] == half["B"]
    # 10 dB is the power ratio 0.1, whichever way it is written.
    tenth = [varnoke.size_to_beamwidths(*WR90, 10, 30, 35, level=x) for x in (10, 10.0, [10])]
    assert tenth[0]["bw10_h"] == tenth[1]["bw10_h"] == tenth[2]["bw10_h"][0]
    assert math.isclose(tenth[0]["bw10_h"], 35, rel_tol=1e-12)
    feed = varnoke.size_dish_feed(*WR90, 10, 0.6)
    assert feed["taper"] == 10.0
    np.testing.assert_array_equal(varnoke.size_dish_feed(*WR90, 10, 0.6, taper=10)["A"], feed["A"])


def test_the_best_feed_beats_a_taper():
    tapered = varnoke.size_dish_feed(*WR90, 10, [0.5, 0.9])
    best = varnoke.size_dish_feed(*WR90, 10, [0.5, 0.9], taper="best")
    assert np.all(np.isnan(best["taper"]))
    assert np.all(best["dish_efficiency"] > tapered["dish_efficiency"])
    # "best" in any case, as varnoke-calc --taper takes it.
    np.testing.assert_array_equal(
        varnoke.size_dish_feed(*WR90, 10, [0.5, 0.9], taper="Best")["A"], best["A"])


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda: varnoke.size_exact(*WR90, 10, [100, 1]), ValueError,
         r"job at \(1,\): the gain must be greater than 1\.589"),
        (lambda: varnoke.size_exact(*WR90, 10, 100, phase=(0, 0.375)), ValueError,
         "phase constants s and t must be greater than 0"),
        (lambda: varnoke.size_to_beamwidths(*WR90, 10, 60, 100), ValueError,
         r"H-plane width must be less than 86\.469"),
        (lambda: varnoke.size_to_beamwidths(*WR90, 10, 20, 20, level=0), ValueError,
         "level must be greater than 0 dB"),
        (lambda: varnoke.size_dish_feed(*WR90, 10, [0.5, 0]), ValueError,
         r"job at \(1,\): the focal ratio f/D must be greater than 0"),
        (lambda: varnoke.size_dish_feed(*WR90, 10, 0.5, taper="good"), ValueError,
         "taper must be a level in dB or 'best'"),
        (lambda: varnoke.size_dish_feed(*WR90, 10, 0.5, taper=-3), ValueError,
         "taper must be greater than 0 dB"),
        (lambda: varnoke.dish(*WR90, 135, 104, 168, 10, -1), ValueError,
         "focal ratio f/D must be greater than 0"),
        (lambda: varnoke.dish(*WR90, 20, 104, 168, 10, 0.5), ValueError,
         "the aperture's A must be greater"),
        (lambda: varnoke.size_exact(*WR90, ["10"], 100), TypeError,
         "freq: size_exact takes numbers"),
    ],
)
def test_refusals_name_the_job_and_the_reason(call, error, message):
    with pytest.raises(error, match=message):
        call()


def shown(value):
    """A figure as varnoke-calc writes it: empty where the analysis has none."""
    return "" if math.isnan(value) else varnoke.format_number(value)


PROGRAM_JOBS = {
    "exact": (["--exact", "--gain", "20,100,1000", "--phase", "0.25,0.375"],
              lambda a, b, f: varnoke.size_exact(a, b, f, [20, 100, 1000], phase=(0.25, 0.375)),
              ["gain"]),
    "exact in dB": (["--exact", "--gain-db", "13:23:5"],
                    lambda a, b, f: varnoke.size_exact(
                        a, b, f, [varnoke.gain_from_db(x) for x in (13, 18, 23)]),
                    []),
    "beamwidths": (["--beamwidth", "50;60;70,40", "--level", "3;10"],
                   lambda a, b, f: varnoke.size_to_beamwidths(
                       a, b, f, np.array([50, 60, 70])[:, None], 40, [3, 10]),
                   ["beamwidth_e", "beamwidth_h", "level"]),
    "half power": (["--beamwidth", "15.4,17.2"],
                   lambda a, b, f: varnoke.size_to_beamwidths(a, b, f, 15.4, 17.2),
                   ["beamwidth_e", "beamwidth_h", "level"]),
    "dish feeds": (["--dish", "0.5:0.9:0.2", "--taper", "8;12"],
                   lambda a, b, f: varnoke.size_dish_feed(
                       a, b, f, np.array([0.5, 0.7, 0.9])[:, None], [8, 12]),
                   ["f_over_d", "taper"] + DISH),
    "best feed": (["--dish", "0.6", "--taper", "best"],
                  lambda a, b, f: varnoke.size_dish_feed(a, b, f, 0.6, taper="best"),
                  ["f_over_d"] + DISH),
}


@pytest.mark.parametrize("job", PROGRAM_JOBS)
def test_the_jobs_give_the_programs_digits(program, job):
    arguments, function, own = PROGRAM_JOBS[job]
    run = program("--a", "22.86", "--b", "10.16", "--freq", "10", *arguments, "--format", "csv")
    assert run.returncode == 0, run.stderr
    rows = list(csv.DictReader(io.StringIO(run.stdout)))
    result = function(22.86, 10.16, 10)
    flat = {name: np.ravel(np.broadcast_to(column, result["A"].shape))
            for name, column in result.items()}
    assert len(rows) == flat["A"].size
    for k, row in enumerate(rows):
        for name in ["A", "B", "P"] + ANALYSIS + own:
            assert row[name] == shown(flat[name][k]), (k, name, row[name], flat[name][k])


def test_a_dish_beside_the_analysis_gives_the_programs_digits(program):
    run = program("--a", "22.86", "--b", "10.16", "--aperture", "135,104", "--flare", "168",
                  "--analyze", "--at", "9;10;11", "--dish", "0.6", "--format", "csv")
    assert run.returncode == 0, run.stderr
    rows = list(csv.DictReader(io.StringIO(run.stdout)))
    dish = varnoke.dish(22.86, 10.16, 135, 104, 168, [9, 10, 11], 0.6)
    for k, row in enumerate(rows):
        for name in DISH:
            assert row[name] == shown(dish[name][k]), (k, name)
