"""100 000 seeded designs through design() and design_many(), digit for digit against the texts
varnoke-calc writes for them, stops, messages and wrong entries included."""

import csv
import io
import math
import random

import numpy as np
import pytest

import varnoke

RESULT_NAMES = ["A", "B", "RH", "RE", "L", "RH/RE", "L_corrected"]
INPUT_NAMES = ["a", "b", "freq", "gain"]
DESIGN_COUNT = 100_000
FULL_WIDTH = str.maketrans("0123456789+-.eE", "０１２３４５６７８９＋－．ｅＥ")


def decimal_text(rng, value):
    """A value as someone might type it: a few decimals, all its digits, or an exponent."""
    style = rng.random()
    if style < 0.4:
        return f"{value:.{rng.randint(0, 6)}f}"
    if style < 0.8:
        return repr(value)
    return f"{value:.{rng.randint(1, 15)}e}"


def ordinary_design(rng):
    return [
        rng.uniform(1, 60),
        rng.uniform(0.5, 40),
        10 ** rng.uniform(-1, 2.5),
        10 ** rng.uniform(0, 5),
    ]


def extreme_design(rng):
    """Magnitudes across the whole double range, where steps overflow or underflow."""
    return [rng.choice([-1, 1]) * 10 ** rng.uniform(-320, 308) for _ in INPUT_NAMES]


def stopping_design(rng):
    a, b, freq, gain = ordinary_design(rng)
    kind = rng.randrange(4)
    if kind == 0:
        return [a, b, rng.choice([0.0, -0.0]), gain]
    if kind == 1:
        return [a, b, freq, rng.choice([0.0, -gain])]
    # The guide exactly as wide as the aperture, taken from the module's own A.
    freq, gain = rng.choice([10.0, 7.5, 15.0, 20.0]), float(rng.randint(1, 400) ** 2)
    return [varnoke.design(1, b, freq, gain).A, b, freq, gain]


def seeded_rows(seed=20261222):
    """The input texts of every design as typed (some in full-width forms, some not numbers at
    all) and in ASCII, whose doubles Python's float reads as exactly as the core does."""
    rng = random.Random(seed)
    rows = []
    for _ in range(DESIGN_COUNT):
        pick = rng.random()
        if pick < 0.85:
            values = ordinary_design(rng)
        elif pick < 0.93:
            values = extreme_design(rng)
        else:
            values = stopping_design(rng)
        texts = [decimal_text(rng, v) for v in values]
        if rng.random() < 0.01:
            texts[rng.randrange(4)] = rng.choice(["10GHz", "", "1,5", "abc", "1e999", "--1"])
        typed = list(texts)
        if rng.random() < 0.03:
            field = rng.randrange(4)
            typed[field] = typed[field].translate(FULL_WIDTH)
        rows.append((typed, texts))
    return rows


@pytest.fixture(scope="module")
def rows_and_records(program):
    rows = seeded_rows()
    batch = io.StringIO()
    writer = csv.writer(batch, lineterminator="\n")
    writer.writerow(INPUT_NAMES)
    writer.writerows(typed for typed, _ in rows)
    run = program("--input", "-", "--format", "csv", stdin=batch.getvalue())
    assert run.returncode in (0, 2, 3), run.stderr
    records = list(csv.DictReader(io.StringIO(run.stdout)))
    assert len(records) == len(rows)
    return rows, records


def expected_texts(record):
    return {name: record[name] for name in RESULT_NAMES if record[name] != ""}


def test_the_batch_covers_every_kind_of_outcome(rows_and_records):
    _, records = rows_and_records
    stops = {record["stop"] for record in records}
    assert stops == {"", "not_a_number", "zero_frequency", "negative_gain", "zero_gain",
                     "aperture_equals_waveguide", "out_of_range"}


def test_design_from_the_texts_gives_the_programs_digits(rows_and_records):
    rows, records = rows_and_records
    for (texts, _), record in zip(rows, records):
        if record["stop"] == "not_a_number":
            with pytest.raises(ValueError) as caught:
                varnoke.design(*texts)
            assert record["message"] in str(caught.value), texts
            continue
        d = varnoke.design(*texts)
        assert d.texts == expected_texts(record), texts
        assert d.results_done == int(record["results_done"]), texts
        assert (d.stop or "", d.message or "") == (record["stop"], record["message"]), texts


def test_design_many_gives_the_programs_digits(rows_and_records):
    rows, records = rows_and_records
    readable = [i for i, record in enumerate(records) if record["stop"] != "not_a_number"]
    values = np.array([[float(text) for text in rows[i][1]] for i in readable])
    r = varnoke.design_many(values[:, 0], values[:, 1], values[:, 2], values[:, 3], texts=True)
    for k, i in enumerate(readable):
        record = records[i]
        assert r["results_done"][k] == int(record["results_done"]), rows[i][0]
        for name in RESULT_NAMES:
            text, value = record[name], r[name][k]
            assert r["texts"][name][k] == text, (rows[i][0], name)
            if text == "":
                assert math.isnan(value), (rows[i][0], name)
            else:
                assert varnoke.format_number(value) == text, (rows[i][0], name)

