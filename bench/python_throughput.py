"""design_many's designs a second against the bare C++ loop over designHorn, measured in the same
run, alternately, on the same ten million designs; also with broadcasting, with texts, and on
two threads at once (the loop runs without the GIL). The bare loop writes into arrays it has
written before; design_many's are new, and their first touch is most of the difference. A benchmark, not a test.

    /usr/bin/python3 bench/python_throughput.py DESIGN_LOOP [--designs N] [--rounds N]

Run it through scripts/bench-python.sh, which builds the module and the loop and sets the path.
"""

import argparse
import statistics
import subprocess
import tempfile
import threading
import time

import numpy as np

import varnoke


def seeded_inputs(count):
    """Guides of 5 to 60 mm, 1 to 100 GHz, gains of 1 to 100 000: designs that complete."""
    rng = np.random.default_rng(20261222)
    a = rng.uniform(5, 60, count)
    b = a * rng.uniform(0.3, 0.6, count)
    freq = 10 ** rng.uniform(0, 2, count)
    gain = 10 ** rng.uniform(0, 5, count)
    return a, b, freq, gain


def seconds(call, passes=3):
    times = []
    for _ in range(passes):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def bare_loop_seconds(program, path, passes=3):
    done = subprocess.run([program, path, str(passes)], capture_output=True, text=True, check=True)
    return statistics.median(float(line) for line in done.stdout.split())


def on_two_threads(call):
    threads = [threading.Thread(target=call) for _ in range(2)]
    start = time.perf_counter()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("design_loop")
    parser.add_argument("--designs", type=int, default=10_000_000)
    parser.add_argument("--rounds", type=int, default=5)
    options = parser.parse_args()
    count = options.designs
    inputs = seeded_inputs(count)
    r = varnoke.design_many(*inputs)
    assert (r["results_done"] == 7).all()

    freq_axis = np.linspace(1, 100, 1000)
    gain_axis = np.geomspace(1, 1e5, count // 1000).reshape(-1, 1)
    text_count = count // 10
    text_inputs = [x[:text_count] for x in inputs]

    rows = []
    with tempfile.NamedTemporaryFile(suffix=".f64") as file:
        np.concatenate(inputs).tofile(file.name)
        for _ in range(options.rounds):
            bare = bare_loop_seconds(options.design_loop, file.name)
            many = seconds(lambda: varnoke.design_many(*inputs))
            grid = seconds(lambda: varnoke.design_many(22.86, 10.16, freq_axis, gain_axis))
            texts = seconds(lambda: varnoke.design_many(*text_inputs, texts=True), passes=1)
            # Texts keep the loop busy with arithmetic rather than with fresh memory.
            two = on_two_threads(lambda: varnoke.design_many(*text_inputs, texts=True))
            rows.append((bare, many, grid, texts, two))

    bare, many, grid, texts, two = (statistics.median(column) for column in zip(*rows))
    ratios = [row[1] / row[0] for row in rows]
    print(f"designs: {count:,}, rounds: {options.rounds}, medians")
    print(f"bare C++ loop over designHorn     {count / bare / 1e6:7.1f} M designs/s")
    print(f"design_many, four arrays          {count / many / 1e6:7.1f} M designs/s")
    print(f"design_many, 1000 x {count // 1000} grid     {count / grid / 1e6:7.1f} M designs/s")
    print(f"design_many with texts=True       {text_count / texts / 1e6:7.2f} M designs/s")
    print(f"time of design_many / bare loop   {statistics.median(ratios):7.3f} "
          f"(rounds from {min(ratios):.3f} to {max(ratios):.3f})")
    print(f"two calls with texts on two threads, time / one call {two / texts:5.3f} "
          "(1 when the loop runs without the GIL, 2 when it holds it)")


if __name__ == "__main__":
    main()
