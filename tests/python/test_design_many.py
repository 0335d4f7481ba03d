"""Many designs at once: broadcasting, layouts of the inputs, and the outputs' form."""

import numpy as np
import pytest

import varnoke

RESULT_NAMES = ["A", "B", "RH", "RE", "L", "RH/RE", "L_corrected"]


def designs_one_by_one(a, b, freq, gain):
    """The same designs through design(), element by element of the broadcast inputs."""
    grids = np.broadcast_arrays(*(np.asarray(v, dtype=np.float64) for v in (a, b, freq, gain)))
    singles = np.empty(grids[0].shape, dtype=object)
    for index in np.ndindex(singles.shape):
        singles[index] = varnoke.design(*(float(grid[index]) for grid in grids))
    return singles


def assert_matches_one_by_one(r, a, b, freq, gain):
    singles = designs_one_by_one(a, b, freq, gain)
    assert r["results_done"].shape == singles.shape
    for index in np.ndindex(singles.shape):
        d = singles[index]
        assert r["results_done"][index] == d.results_done, index
        for position, name in enumerate(RESULT_NAMES):
            value = r[name][index]
            if position < d.results_done:
                assert varnoke.format_number(value) == d.texts[name], (index, name)
            else:
                assert np.isnan(value), (index, name)
        if "texts" in r:
            texts = {name: str(r["texts"][name][index]) for name in RESULT_NAMES}
            expected = {name: d.texts.get(name, "") for name in RESULT_NAMES}
            assert texts == expected, index


BAND = np.array([8.0, 9.5, 10.0, 11.25, 12.0])
GAINS = np.array([[0.0], [-3.0], [100.0], [1e308]])
SHAPES = {
    "all scalars": (22.86, 10.16, 10, 100),
    "one axis": (22.86, 10.16, BAND, 100),
    "two axes against each other": (22.86, 10.16, BAND, GAINS),
    "lists and ints": ([22.86, 135], [[10.16], [5]], 10, [100, 100]),
    "every input an axis of its own": (
        np.array([22.86, 135]).reshape(2, 1, 1, 1),
        np.array([10.16, 5.0]).reshape(1, 2, 1, 1),
        np.array([0.0, 10.0, 15.0]).reshape(1, 1, 3, 1),
        np.array([100.0, 200.0]).reshape(1, 1, 1, 2),
    ),
}


@pytest.mark.parametrize("inputs", SHAPES.values(), ids=SHAPES.keys())
@pytest.mark.parametrize("texts", [False, True])
def test_broadcast_designs_are_the_single_designs(inputs, texts):
    r = varnoke.design_many(*inputs, texts=texts)
    shape = np.broadcast_shapes(*(np.shape(v) for v in inputs))
    for name in RESULT_NAMES:
        assert r[name].shape == shape and r[name].dtype == np.float64
        assert r[name].flags.c_contiguous
    assert r["results_done"].dtype.kind == "i"
    assert ("texts" in r) == texts
    assert_matches_one_by_one(r, *inputs)


def test_strided_and_reordered_inputs_give_the_same_designs():
    rng = np.random.default_rng(7)
    a = rng.uniform(5, 40, size=(6, 8))
    b = rng.uniform(2, 20, size=(8, 6)).T  # a transposed view
    freq = np.asfortranarray(rng.uniform(1, 40, size=(6, 8)))
    gain = rng.uniform(1, 1e4, size=(6, 16))[:, ::2]  # every other column
    r = varnoke.design_many(a, b, freq, gain, texts=True)
    contiguous = varnoke.design_many(*(np.ascontiguousarray(v) for v in (a, b, freq, gain)))
    for name in RESULT_NAMES:
        np.testing.assert_array_equal(r[name], contiguous[name])
    assert_matches_one_by_one(r, a, b, freq, gain)


def test_other_numeric_dtypes_are_read_as_their_doubles():
    gains = np.array([100, 200, 400], dtype=np.int32)
    r = varnoke.design_many(np.float32(22.5), 10.16, np.uint8(10), gains)
    assert_matches_one_by_one(r, np.float64(np.float32(22.5)), 10.16, 10.0, gains)


def test_empty_inputs_give_empty_outputs():
    r = varnoke.design_many(22.86, 10.16, np.empty((0, 3)), 100)
    assert all(r[name].shape == (0, 3) for name in RESULT_NAMES + ["results_done"])


def test_shapes_that_do_not_broadcast_are_named():
    with pytest.raises(ValueError, match=r"a \(3,\), b \(4,\), freq \(\), gain \(\)"):
        varnoke.design_many([1, 2, 3], [1, 2, 3, 4], 10, 100)


@pytest.mark.parametrize("field", ["a", "b", "freq", "gain"])
@pytest.mark.parametrize("bad", [np.nan, np.inf, -np.inf])
def test_a_value_that_is_not_finite_is_named_with_its_index(field, bad):
    inputs = dict(a=22.86, b=10.16, freq=np.full((2, 3), 10.0), gain=100)
    values = np.full((2, 3), 5.0) if field != "freq" else inputs["freq"]
    values = values.copy()
    values[1, 2] = bad
    inputs[field] = values
    with pytest.raises(ValueError, match=rf"^{field}: the value at \(1, 2\) is not a finite"):
        varnoke.design_many(**inputs)


@pytest.mark.parametrize("value", [np.array(["22.86"]), ["22.86"], np.array([None])])
def test_arrays_of_texts_or_objects_are_a_type_error(value):
    with pytest.raises(TypeError, match=r"^b: "):
        varnoke.design_many(22.86, value, 10, 100)


def test_text_arrays_hold_the_longest_text():
    longest = varnoke.format_number(-1.2345678901234567e-308)
    assert len(longest) == varnoke._core.TEXT_WIDTH
    r = varnoke.design_many(22.86, 10.16, 10, 100, texts=True)
    assert r["texts"]["A"].dtype.itemsize // 4 >= len(longest)


@pytest.mark.parametrize("texts", [False, True])
def test_the_ratio_answers_to_the_attributes_name_too(texts):
    # The worked example and a design that stops before the ratio.
    r = varnoke.design_many([22.86, 135], [10.16, 10.16], 10, 100, texts=texts)
    assert r["ratio"] is r["RH/RE"]
    np.testing.assert_array_equal(r["ratio"][:1], [varnoke.design(22.86, 10.16, 10, 100).ratio])
    assert np.isnan(r["ratio"][1])
    if texts:
        assert r["texts"]["ratio"] is r["texts"]["RH/RE"]
        assert list(r["texts"]["ratio"]) == ["1.08627103856706", ""]
    # No other result has a second name.
    assert set(r) - set(RESULT_NAMES) == {"ratio", "results_done"} | ({"texts"} if texts else set())
