"""The Python page's plotting examples draw what the module computes, and the package's
docstring examples hold."""

import doctest

import matplotlib

matplotlib.use("Agg")

import numpy as np  # noqa: E402

import varnoke  # noqa: E402


from pathlib import Path  # noqa: E402

from documents import blocks  # noqa: E402


def draw(picture, folder, monkeypatch):
    """Runs the page's example that saves picture in folder; returns what it defined."""
    [example] = [b for b in blocks(Path("docs/python.md"))
                 if b.language == "python" and picture in b.text]
    monkeypatch.chdir(folder)
    namespace = {}
    exec(compile(example.text, example.where, "exec"), namespace)
    assert (folder / picture).read_bytes().startswith(b"\x89PNG")
    return namespace


def test_the_plotting_example_draws_the_designs_it_computes(tmp_path, monkeypatch):
    namespace = draw("horn-length.png", tmp_path, monkeypatch)
    lines = namespace["ax"].get_lines()
    assert len(lines) == len(namespace["freq"])
    for line, f in zip(lines, namespace["freq"][:, 0]):
        gain_db, length = line.get_data()
        for k in (0, len(gain_db) // 2, len(gain_db) - 1):
            d = varnoke.design(22.86, 10.16, f, 10 ** (gain_db[k] / 10))
            assert length[k] == d.L_corrected


def test_the_package_docstring_examples_hold():
    results = doctest.testmod(varnoke, optionflags=doctest.NORMALIZE_WHITESPACE)
    assert results.attempted > 0 and results.failed == 0


def test_the_analysis_example_draws_what_analyze_and_pattern_give(tmp_path, monkeypatch):
    namespace = draw("horn-analysis.png", tmp_path, monkeypatch)
    polar, band_plot = namespace["fig"].axes
    A, B, P = varnoke.design(22.86, 10.16, 10, 100).horn()
    e_line, h_line = polar.get_lines()
    angle, e = e_line.get_data()
    # On the axis at 0 dB; the H-plane's deep skirts are drawn at the plot's floor.
    assert e[360] == 0.0 and min(h_line.get_data()[1]) == -40.0
    for k in (0, 200, 360, 500, 720):
        theta = abs(float(np.degrees(angle[k])))
        e_db, h_db = varnoke.pattern(22.86, 10.16, A, B, P, 10, theta)
        assert e[k] == max(e_db, -40) and h_line.get_data()[1][k] == max(h_db, -40)
    freq, gain = band_plot.get_lines()[0].get_data()
    assert freq[0] == 8.2 and freq[-1] == 12.4
    for k in (0, 42, 84):
        assert gain[k] == varnoke.analyze(22.86, 10.16, A, B, P, freq[k])["directivity_dbi"]


def test_the_dish_example_draws_the_feed_and_the_efficiencies_it_computes(tmp_path, monkeypatch):
    namespace = draw("dish-feed.png", tmp_path, monkeypatch)
    patterns, dishes = namespace["fig"].axes
    feed = varnoke.size_dish_feed(22.86, 10.16, 10, 0.6)
    A, B, P = (float(feed[name]) for name in ("A", "B", "P"))
    e_line, h_line = patterns.get_lines()[:2]
    theta, e = e_line.get_data()
    for k in (0, 120, 300):
        e_db, h_db = varnoke.pattern(22.86, 10.16, A, B, P, 10, theta[k])
        assert e[k] == max(e_db, -40) and h_line.get_data()[1][k] == max(h_db, -40)
    # The dish's edge is marked where both planes are 10 dB down.
    edge = patterns.get_lines()[2].get_data()[0][0]
    assert edge == float(feed["edge_angle"])
    levels = varnoke.pattern(22.86, 10.16, A, B, P, 10, edge)
    assert all(abs(level + 10) < 1e-9 for level in levels)
    tapered, best = dishes.get_lines()
    ratios, efficiency = tapered.get_data()
    for k in (0, 16, 32):
        assert efficiency[k] == varnoke.size_dish_feed(22.86, 10.16, 10, ratios[k])["dish_efficiency"]
        assert best.get_data()[1][k] == varnoke.size_dish_feed(
            22.86, 10.16, 10, ratios[k], taper="best")["dish_efficiency"]
    assert all(best.get_data()[1] >= efficiency)
