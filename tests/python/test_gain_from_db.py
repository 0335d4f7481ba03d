"""gain_from_db: the gain varnoke-calc --gain-db computes, for texts and for floats."""

import csv
import io
import math
import random

import pytest

import varnoke

RESULT_NAMES = ["A", "B", "RH", "RE", "L", "RH/RE", "L_corrected"]
FULL_WIDTH = str.maketrans("0123456789+-.eE", "０１２３４５６７８９＋－．ｅＥ")


def seeded_levels(count=20_000, seed=1222):
    """Levels in decibels as texts: floats' shortest digits, short decimals, exponents."""
    rng = random.Random(seed)
    levels = []
    for _ in range(count):
        value = rng.uniform(-60, 120)
        style = rng.random()
        if style < 0.5:
            levels.append(repr(value))
        elif style < 0.9:
            levels.append(f"{value:.{rng.randint(0, 4)}f}")
        else:
            levels.append(f"{value:.{rng.randint(1, 8)}e}")
    return levels


@pytest.fixture(scope="module")
def program_gains(program):
    levels = seeded_levels()
    typed = [text.translate(FULL_WIDTH) if k % 50 == 0 else text for k, text in enumerate(levels)]
    batch = io.StringIO()
    writer = csv.writer(batch, lineterminator="\n")
    writer.writerow(["a", "b", "freq", "gain_db"])
    writer.writerows(["22.86", "10.16", "10", text] for text in typed)
    run = program("--input", "-", "--format", "csv", stdin=batch.getvalue())
    assert run.returncode in (0, 3), run.stderr
    records = list(csv.DictReader(io.StringIO(run.stdout)))
    assert len(records) == len(levels)
    return levels, typed, records


def test_texts_give_the_programs_gain_and_designs(program_gains):
    levels, typed, records = program_gains
    for text, record in zip(typed, records):
        gain = varnoke.gain_from_db(text)
        assert gain == float(record["gain"]), text
        d = varnoke.design(22.86, 10.16, 10, gain)
        assert d.texts == {name: record[name] for name in RESULT_NAMES if record[name]}, text


def test_a_float_stands_for_its_shortest_digits(program_gains):
    levels, _, records = program_gains
    for text, record in zip(levels, records):
        value = float(text)
        if repr(value) == text:
            assert varnoke.gain_from_db(value) == float(record["gain"]), text


LEVELS = [(0.1, "0.1"), (-0.0, "0"), (20, "20"), (20.0, "2e1"), (3, "3.0"), (-3.0103, "-3.0103")]


@pytest.mark.parametrize("number, text", LEVELS)
def test_a_number_and_its_text_give_the_same_gain(number, text):
    assert varnoke.gain_from_db(number) == varnoke.gain_from_db(text)


@pytest.mark.parametrize("db, gain", [(0, 1.0), (10, 10.0), (20, 100.0), (-10, 0.1), (30, 1e3),
                                      (200, 1e20), (-200, 1e-20)])
def test_whole_tens_of_decibels_are_exact_powers_of_ten(db, gain):
    assert varnoke.gain_from_db(db) == gain
    assert varnoke.gain_from_db(str(db)) == gain


@pytest.mark.parametrize("db", ["20dB", "", "1,5", "x", math.nan, math.inf, "4000", 4000.0])
def test_what_gives_no_gain_is_a_value_error_naming_db(db):
    with pytest.raises(ValueError, match=r"^db: "):
        varnoke.gain_from_db(db)


@pytest.mark.parametrize("db", [None, b"20", [20]])
def test_other_types_are_a_type_error_naming_db(db):
    with pytest.raises(TypeError, match=r"^db: "):
        varnoke.gain_from_db(db)
