"""The dish's figures that the exported openEMS script computes from a simulated horn's
patterns, checked on patterns whose answers are known: the ideal feed, a cos θ feed, a feed
whose phase centre lies off the reference, and the aperture model's own horns, whose figures
the horn library computes from the same definitions by other integrals."""

import importlib.util
import math
import os
import pathlib
import subprocess

import numpy as np
import pytest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "horn" / "openems_model.py"
PROBE = os.environ.get("VARNOKE_HORN_PROBE")
C_MM_GHZ = 299.792458


def load_script():
    found = importlib.util.spec_from_file_location("openems_model", SCRIPT)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


model = load_script()
# The step at which the script samples the simulated cuts: the integrals' accuracy is set by it.
GRID = np.deg2rad(np.arange(0.0, 180.0 + 1e-9, model.DISH_STEP_DEG))


def with_edge(edge):
    """The script's grid with the edge and a point just past it, so that a pattern that stops
    at the edge is sampled as stopping there."""
    return np.sort(np.concatenate([GRID[np.abs(GRID - edge) > 1e-12], [edge, edge + 1e-12]]))


def ideal(theta, edge):
    return np.where(theta <= edge, 1 / np.cos(theta / 2) ** 2, 0.0)


@pytest.mark.parametrize("f_over_d, edge_deg", [
    (0.25, 90.0),                                 # the focus in the rim's plane
    (0.6, None), (0.35, None), (1.2, None),
])
def test_the_edge_angle_is_where_the_rim_is_seen_from_the_focus(f_over_d, edge_deg):
    # The parabola z = r^2 / (4F) with D = 1: the rim at r = 1/2, z = 1 / (16F).
    focus = f_over_d
    rim = math.atan2(0.5, focus - 1 / (16 * focus))
    assert model.edge_angle(f_over_d) == pytest.approx(rim, rel=1e-14)
    if edge_deg is not None:
        assert math.degrees(model.edge_angle(f_over_d)) == pytest.approx(edge_deg, rel=1e-14)


# Trapezoids a quarter of a degree wide: the error goes as the step squared, some 2e-5 at most
# on these patterns.
TOLERANCE = 1e-4


@pytest.mark.parametrize("edge_deg", [30.0, 45.2397298960809, 66.0, 80.0])
@pytest.mark.parametrize("centre_mm", [0.0, 12.3, -7.5])
def test_the_ideal_feed_fills_the_dish_from_its_phase_centre(edge_deg, centre_mm):
    # sec^2(theta/2) out to the edge and nothing beyond: every figure is 1. Radiated from a
    # point centre_mm behind the aperture's centre (exp(jwt): a phase exp(-jkd(cos - 1)) seen
    # from the centre), the phase centre found is that point.
    edge = math.radians(edge_deg)
    k = 2 * math.pi / 29.9792458
    theta = with_edge(edge)
    field = ideal(theta, edge) * np.exp(-1j * k * centre_mm * (np.cos(theta) - 1))
    found = model.dish_figures(theta, field, field, edge, k, -30.0, 60.0)
    assert found["dish_efficiency"] == pytest.approx(1, abs=TOLERANCE)
    assert found["spillover"] == pytest.approx(1, abs=TOLERANCE)
    assert found["illumination"] == pytest.approx(1, abs=TOLERANCE)
    assert found["phase_centre_mm"] == pytest.approx(centre_mm, abs=1e-4)


def test_a_cos_feed_at_66_degrees():
    # cos(theta) out to 90 degrees and nothing beyond, the textbook's n = 2 feed: at an edge of
    # 66 degrees, near its best, the efficiency is 24 (sin^2(t/2) + ln cos(t/2))^2 cot^2(t/2),
    # 0.829, the spillover 1 - cos^3(t) and the edge's level 20 log10 cos(t).
    edge = math.radians(66)
    field = np.where(GRID <= math.pi / 2, np.cos(GRID), 0.0)
    found = model.dish_figures(GRID, field, field, edge, 0.2, -30.0, 60.0)
    closed = 24 * (math.sin(edge / 2) ** 2 + math.log(math.cos(edge / 2))) ** 2 \
        / math.tan(edge / 2) ** 2
    assert round(closed, 3) == 0.829
    assert found["dish_efficiency"] == pytest.approx(closed, abs=TOLERANCE)
    assert found["spillover"] == pytest.approx(1 - math.cos(edge) ** 3, abs=TOLERANCE)
    assert found["phase_centre_mm"] == pytest.approx(0, abs=1e-4)
    assert model.level_at(GRID, field, edge) == pytest.approx(20 * math.log10(math.cos(edge)),
                                                              abs=1e-3)


@pytest.mark.parametrize("h_scale, efficiency, spillover", [
    (0.0, 0.5, 1.0),    # half the power in a plane that gives nothing to the sum
    (-1.0, 0.0, 1.0),   # the planes cancel in the sum, not in the power
    (1j, 0.5, 1.0),     # a quarter turn apart: |1 + j|^2 / 4 over 1
])
def test_the_planes_are_averaged_as_fields_in_the_sum_and_as_powers_in_the_total(
        h_scale, efficiency, spillover):
    edge = math.radians(50)
    theta = with_edge(edge)
    e = ideal(theta, edge)
    found = model.dish_figures(theta, e, h_scale * e, edge, 0.2, -30.0, 60.0)
    assert found["dish_efficiency"] == pytest.approx(efficiency, abs=TOLERANCE)
    assert found["spillover"] == pytest.approx(spillover, abs=TOLERANCE)


def test_the_spillover_counts_the_power_behind_the_horn():
    # An isotropic feed: a fraction (1 - cos t)/2 of its power falls on the dish.
    edge = math.radians(60)
    field = np.ones(len(GRID))
    found = model.dish_figures(GRID, field, field, edge, 0.2, -30.0, 60.0)
    assert found["spillover"] == pytest.approx((1 - math.cos(edge)) / 2, abs=TOLERANCE)


def ask(lines):
    answer = subprocess.run([PROBE], input="".join(line + "\n" for line in lines),
                            capture_output=True, text=True, check=True).stdout.splitlines()
    assert len(answer) == len(lines)
    return [[float(word) for word in line.split()] for line in answer]


# Horns on WR-90 at 10 GHz: the 10 dB feed for f/D = 0.6, a longer one with a phase error
# across the aperture, and the 20 dBi horn before a deep dish.
MODEL_HORNS = [
    ((22.86, 10.16, 55.2508190068578, 30.5677260472482, 18.8204240251426), 10.0, 0.6),
    ((22.86, 10.16, 80.0, 50.0, 60.0), 10.0, 0.8),
    ((22.86, 10.16, 136.810514771838, 106.787526713272, 163.947395901411), 10.0, 1.5),
]


@pytest.mark.skipif(PROBE is None, reason="VARNOKE_HORN_PROBE is not set")
@pytest.mark.parametrize("horn, freq, f_over_d", MODEL_HORNS)
def test_the_models_patterns_give_the_models_figures(horn, freq, f_over_d):
    # The aperture model's complex fields, sampled as the script samples openEMS's cuts, give
    # the efficiency, spillover and phase centre the library computes by Gauss-Legendre sums.
    shape = " ".join(repr(v) for v in horn)
    degrees = np.rad2deg(GRID)
    fields = np.array(ask(["field %s %r inf %r" % (shape, freq, t) for t in degrees]))
    e = fields[:, 0] + 1j * fields[:, 1]
    h = fields[:, 2] + 1j * fields[:, 3]
    (edge_deg, efficiency, spillover, illumination, centre), = ask(
        ["dish %s %r %r" % (shape, freq, f_over_d)])
    a, b, A, B, P = horn
    wavelength = C_MM_GHZ / freq
    apex = max(P * B / (B - b), P * A / (A - a))
    edge = model.edge_angle(f_over_d)
    assert math.degrees(edge) == pytest.approx(edge_deg, rel=1e-13)
    found = model.dish_figures(GRID, e, h, edge, 2 * math.pi / wavelength, -wavelength,
                               apex + wavelength)
    assert found["dish_efficiency"] == pytest.approx(efficiency, abs=TOLERANCE)
    assert found["spillover"] == pytest.approx(spillover, abs=TOLERANCE)
    assert found["illumination"] == pytest.approx(illumination, abs=TOLERANCE)
    # The efficiency is flat at its top, so the phase centre is found less closely than it.
    assert found["phase_centre_mm"] == pytest.approx(centre, abs=0.05)
