"""analyze(), pattern() and Design.horn() against the digits varnoke-calc --analyze writes for
the same horns, and their broadcasting and refusals."""

import csv
import io
import math
import random

import numpy as np
import pytest

import varnoke

COLUMNS = [
    "at",
    "directivity",
    "directivity_dbi",
    "efficiency",
    "s",
    "t",
    "hpbw_e",
    "hpbw_h",
    "bw10_e",
    "bw10_h",
    "sidelobe_e",
    "sidelobe_h",
    "far_field",
]


def shown(value):
    """A figure as varnoke-calc writes it: empty where the analysis has none."""
    return "" if math.isnan(value) else varnoke.format_number(value)


def seeded_designs(count):
    rng = random.Random(29)
    rows = []
    for _ in range(count):
        a = rng.uniform(8, 60)
        b = a * rng.uniform(0.3, 0.6)
        # Between just above the cut-off and well into the overmoded range, and gains from a
        # short horn to a long one.
        freq = 150 / a * rng.uniform(1.05, 2.5)
        gain = 10 ** rng.uniform(1, 3.5)
        rows.append((round(a, 3), round(b, 3), round(freq, 4), round(gain, 2)))
    return rows


def read_csv(text):
    return list(csv.DictReader(io.StringIO(text)))


@pytest.mark.parametrize("distance", [None, "2500"])
def test_seeded_designs_give_the_programs_digits(program, distance):
    designs = seeded_designs(300)
    batch = "a,b,freq,gain\n" + "".join(",".join(map(str, d)) + "\n" for d in designs)
    arguments = ["--input", "-", "--analyze", "--format", "csv"]
    if distance:
        arguments += ["--distance", distance]
    run = program(*arguments, stdin=batch)
    assert run.returncode == 0, run.stderr
    rows = read_csv(run.stdout)
    assert len(rows) == len(designs)
    shapes = np.array([varnoke.design(*d).horn() for d in designs])
    result = varnoke.analyze(
        [d[0] for d in designs],
        [d[1] for d in designs],
        shapes[:, 0],
        shapes[:, 1],
        shapes[:, 2],
        [d[2] for d in designs],
        distance=None if distance is None else float(distance),
    )
    empty = 0
    for k, row in enumerate(rows):
        for name, value in zip("ABP", shapes[k]):
            assert row[name] == varnoke.format_number(value), (k, name)
        for name in COLUMNS:
            assert row[name] == shown(result[name][k]), (k, name, row)
            empty += row[name] == ""
    # The set reaches the horns whose H-plane has no side lobe within 90 degrees.
    assert empty > 0


def test_patterns_give_the_programs_digits(program):
    horn = ["--a", "22.86", "--b", "10.16", "--aperture", "135,104", "--flare", "168"]
    run = program(*horn, "--at", "8.2;12.4", "--pattern", "--step", "0.5", "--format", "csv")
    assert run.returncode == 0, run.stderr
    rows = read_csv(run.stdout)
    freq = np.array([float(r["at"]) for r in rows])
    theta = np.array([float(r["theta"]) for r in rows])
    e, h = varnoke.pattern(22.86, 10.16, 135, 104, 168, freq, theta)
    assert [r["e_plane"] for r in rows] == [varnoke.format_number(x) for x in e]
    assert [r["h_plane"] for r in rows] == [varnoke.format_number(x) for x in h]


def test_a_large_phase_error_and_a_finite_distance_match_the_program(program):
    # A short flare for its aperture: the E-plane's maximum leaves the axis.
    run = program(
        "--a", "22.86", "--b", "10.16", "--aperture", "200,180", "--flare", "60",
        "--at", "12", "--distance", "900", "--format", "csv",
    )
    assert run.returncode == 0, run.stderr
    (row,) = read_csv(run.stdout)
    result = varnoke.analyze(22.86, 10.16, 200, 180, 60, 12, distance=900)
    assert {name: row[name] for name in COLUMNS} == {
        name: shown(result[name][()]) for name in COLUMNS
    }


def test_arguments_broadcast_like_design_many():
    freq = np.array([8.2, 10.0, 12.4])[:, None]
    distance = np.array([800.0, 3000.0, np.inf, np.inf])
    result = varnoke.analyze(22.86, 10.16, 135, 104, 168, freq, distance=distance)
    assert result["directivity"].shape == (3, 4)
    for i in range(3):
        for j in range(4):
            one = varnoke.analyze(22.86, 10.16, 135, 104, 168, freq[i, 0], distance[j])
            for name in COLUMNS:
                np.testing.assert_array_equal(result[name][i, j], one[name])
    # The gain at a finite range is less, and nearer is less still.
    d = result["directivity"]
    assert np.all(d[:, 0] < d[:, 1]) and np.all(d[:, 1] < d[:, 2])
    np.testing.assert_array_equal(d[:, 2], d[:, 3])
    e, h = varnoke.pattern(22.86, 10.16, 135, 104, 168, freq, np.arange(0, 91, 10))
    assert e.shape == h.shape == (3, 10)
    np.testing.assert_array_equal(e[:, 0], 0.0)


def test_design_horn_is_the_exported_horn():
    d = varnoke.design(22.86, 10.16, 10, 100)
    assert d.horn() == (d.A, d.B, d.L)
    assert d.horn(length="corrected") == (d.A, d.B, d.L_corrected)
    with pytest.raises(ValueError, match="length must be 'L' or 'corrected'"):
        d.horn("long")
    with pytest.raises(ValueError, match="nothing exported"):
        varnoke.design(22.86, 10.16, 0, 100).horn()


@pytest.mark.parametrize(
    "arguments, message",
    [
        ((22.86, 10.16, [135, 20], 104, 168, 10), r"\(1,\): the aperture's A must be greater"),
        ((22.86, 10.16, 135, 104, 168, [[10, 6]]), r"\(0, 1\): the frequency must be above"),
        ((22.86, 10.16, 135, 104, 0, 10), r"\(\): the flare length must be greater than 0"),
        ((22.86, 10.16, 135, 104, 168, [10, 11], [5, 6, 7]), "cannot be broadcast together"),
        ((22.86, 10.16, 135, 104, 168, 10, 0), "the distance must be greater than 0"),
        ((22.86, 10.16, 1e300, 1e300, 1e300, 10), r"from 0.001 mm to 10\^12 mm"),
        ((22.86, 10.16, [135, 1e8], 104, 168, 10), r"\(1,\): the aperture's A and B must each be"
                                                   " at most 10000 wavelengths"),
        ((22.86, 10.16, 135, 104, 168, 10, 1e-4), "the distance must be at least 0.001 mm"),
    ],
)
def test_refusals_name_the_horn(arguments, message):
    with pytest.raises(ValueError, match=message):
        varnoke.analyze(*arguments)


def test_texts_are_refused_with_the_functions_name():
    with pytest.raises(TypeError, match="freq: analyze takes numbers"):
        varnoke.analyze(22.86, 10.16, 135, 104, 168, ["10"])
    with pytest.raises(TypeError, match="theta_deg: pattern takes numbers"):
        varnoke.pattern(22.86, 10.16, 135, 104, 168, 10, "0")
