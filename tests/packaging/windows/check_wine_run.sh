#!/usr/bin/env bash
# Checks how scripts/windows/wine-run.sh deals with Wine failing a program (its loader failing as
# the program exits, or the program ended before it wrote a word): it runs the program again and
# writes one run's output, and passes every other failure on as it is.
# A stand-in for Wine plays the program, so no Wine is needed.
#   check_wine_run.sh
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/../lib.sh"
runner="$(realpath "$here/../../../scripts/windows/wine-run.sh")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export WINEPREFIX="$work/prefix" VARNOKE_WINE="$work/fake-wine"

# The stand-in: each run takes the next line of $work/plan, "STATUS HOW", prints the run's number
# and its arguments and ends with STATUS; HOW "loader" then dies as Wine's loader does, "silent"
# ends at once without a word; a STATUS of "forever" runs until it is stopped.
cat >"$VARNOKE_WINE" <<'FAKE'
#!/usr/bin/env bash
work="$(dirname "$0")"
runs=$(($(cat "$work/runs" 2>/dev/null || echo 0) + 1))
echo "$runs" >"$work/runs"
read -r status how < <(sed -n "${runs}p" "$work/plan")
[ "$how" = silent ] && exit "$status"
echo "run $runs: $*"
echo "message of run $runs" >&2
# A program that runs until it is stopped.
[ "$status" = forever ] && { echo $$ >"$work/pid"; exec sleep 300; }
if [ "$how" = loader ]; then
    echo "Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion \`ns != LM_ID_BASE || i == nloaded' failed!" >&2
fi
exit "$status"
FAKE
chmod +x "$VARNOKE_WINE"

# check NAME PLAN EXPECTED-STATUS EXPECTED-OUTPUT EXPECTED-RUNS
check() {
    local name="$1" plan="$2" want_status="$3" want_output="$4" want_runs="$5"
    printf '%b' "$plan" >"$work/plan"
    rm -f "$work/runs"
    local output status
    output="$(bash "$runner" program.exe "two words" 2>"$work/errors")"
    status=$?
    [ "$status" -eq "$want_status" ] || fail "$name: status $status, not $want_status"
    [ "$output" = "$want_output" ] || fail "$name: output '$output', not '$want_output'"
    [ "$(cat "$work/runs")" = "$want_runs" ] || fail "$name: ran $(cat "$work/runs") times, not $want_runs"
    grep -q "message of run $want_runs" "$work/errors" ||
        fail "$name: the last run's messages are not on stderr: $(cat "$work/errors")"
}

check "passes" '0 plain\n' 0 'run 1: program.exe two words' 1
check "a failure of the program's own" '3 plain\n' 3 'run 1: program.exe two words' 1
check "the loader fails once" '127 loader\n0 plain\n' 0 'run 2: program.exe two words' 2
check "a real failure after the loader failed" '127 loader\n2 plain\n' 2 'run 2: program.exe two words' 2
check "the loader fails every time" '127 loader\n127 loader\n127 loader\n0 plain\n' 127 \
    'run 3: program.exe two words' 3
# A run that succeeded is never repeated, whatever its messages say.
check "passes with the loader's message" '0 loader\n' 0 'run 1: program.exe two words' 1
check "Wine ends the program before it starts" '1 silent\n0 plain\n' 0 'run 2: program.exe two words' 2
check "a silent end, then a real failure" '1 silent\n4 plain\n' 4 'run 2: program.exe two words' 2

# Stopping the runner stops the program, as when the runner was Wine itself: a test that ends a
# program it started (or ctest, at a timeout) must not leave it running.
printf 'forever plain\n' >"$work/plan"
rm -f "$work/runs" "$work/pid"
bash "$runner" program.exe >/dev/null 2>&1 &
runner_pid=$!
for _ in $(seq 100); do
    [ -s "$work/pid" ] && break
    sleep 0.1
done
if [ ! -s "$work/pid" ]; then
    fail "the program that runs until stopped never started"
else
    kill -TERM "$runner_pid"
    wait "$runner_pid"
    program_pid="$(cat "$work/pid")"
    for _ in $(seq 50); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$program_pid" 2>/dev/null; then
        fail "the program still runs after the runner was stopped"
        kill "$program_pid"
    fi
    expect_equal "runs of a stopped program" "$(cat "$work/runs")" 1
fi

finish
