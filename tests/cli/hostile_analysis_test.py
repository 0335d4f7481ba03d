"""The analysis's rows of a batch whose passed-through column holds quotes, a comma, a line break
and a terminal's escape sequence: the JSON parses and the CSV reads back as the cells went in,
with every format and --pattern, and text shows the controls escaped.
    hostile_analysis_test.py VARNOKE_CALC"""

import csv
import io
import json
import subprocess
import sys

CALC = sys.argv[1]
NOTES = ['say "hi", ok', "two\nlines", "\x1b]0;pwned\x07", "semi;colon\ttab"]
BATCH = "a,b,freq,gain,note\n" + "".join(
    "22.86,10.16,{},100,\"{}\"\n".format(9 + i, note.replace('"', '""')) for i, note in enumerate(NOTES))
# Each design gives this many rows: one per frequency, or the pattern's angles 0, 45 and 90.
RUNS = {"figures": ([], 1), "pattern": (["--pattern", "--step", "45"], 3)}


def run(*arguments):
    done = subprocess.run([CALC, "--input", "-", "--analyze", *arguments], input=BATCH.encode(),
                          capture_output=True, env={"LC_ALL": "C"})
    assert done.returncode == 0, (arguments, done.stderr)
    return done.stdout.decode()


def expected_notes(rows_per_design):
    return [note for note in NOTES for _ in range(rows_per_design)]


failures = []
for name, (options, rows) in RUNS.items():
    lines = run("--format", "json", *options).splitlines()
    notes = [json.loads(line)["horn"]["note"] for line in lines]
    if notes != expected_notes(rows):
        failures.append(f"{name} json: {notes!r}")

    for delimiter, flag in ((",", []), (";", ["--delimiter", ";"]), ("\t", ["--delimiter", "tab"])):
        text = run("--format", "csv", *flag, *options)
        records = list(csv.DictReader(io.StringIO(text, newline=""), delimiter=delimiter))
        if [record["note"] for record in records] != expected_notes(rows):
            failures.append(f"{name} csv {delimiter!r}: {[r.get('note') for r in records]!r}")
        if any(None in record for record in records):
            failures.append(f"{name} csv {delimiter!r}: a row with more fields than the header")

    text = run(*options)
    if "\x1b" in text or "\x07" in text:
        failures.append(f"{name} text: a control reached the terminal")
    for shown in ("note=two\\x0alines", "note=\\x1b]0;pwned\\x07", "note=semi;colon\ttab"):
        if text.count(shown) != rows:
            failures.append(f"{name} text: {shown!r} {text.count(shown)} times, not {rows}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"{len(NOTES)} hostile cells round-trip in json and csv and show escaped in text")
