#!/usr/bin/env bash
# Runs one Windows program under Wine in the prefix that scripts/windows/wine.sh set up; ctest
# uses it as the emulator of the cross build.
set -euo pipefail
: "${WINEPREFIX:?run under scripts/windows/wine.sh, which makes a throwaway Wine prefix}"
wine="${VARNOKE_WINE:-/usr/lib/wine/wine64}"

# Wine hands no variable whose name starts with QT_ to Windows programs. Windows looks names up
# regardless of case, so as Qt_... they still reach Qt.
while IFS= read -r name; do
    [ -n "$name" ] || continue
    export "Qt_${name#QT_}=${!name}"
    unset "$name"
done <<<"$(compgen -e | grep '^QT_' || true)"
# A program without a console sends Qt's messages to the debugger; ours belong on stderr.
export Qt_FORCE_STDERR_LOGGING=1

# Under load Wine now and then fails a program that is not to blame: its own Linux process trips
# an assertion of the dynamic loader as it exits ("Inconsistency detected by ld.so: dl-fini.c
# ..."), after the program has finished, or it ends with status 1 before the program has written
# anything. Such a run is made again, a few times at most; every program run here writes
# something when it fails of itself. The output is kept back until the last run, so that it is
# written once; the programs run here read no standard input, which a second run could not read
# again.
attempts=3
output="$(mktemp "${TMPDIR:-/tmp}/varnoke-wine-run.XXXXXX")"
errors="$(mktemp "${TMPDIR:-/tmp}/varnoke-wine-run.XXXXXX")"
trap 'rm -f "$output" "$errors"' EXIT

# A signal to stop is passed on to the program, which is not run again then.
child=""
stopped=0
stop_program() {
    stopped=1
    [ -z "$child" ] || kill -TERM "$child" 2>/dev/null || true
}
trap stop_program TERM INT HUP

# Runs the program once, in the background so that a signal reaches stop_program at once.
run_program() {
    status=0
    "$wine" "$@" >"$output" 2>"$errors" &
    child=$!
    # wait returns early when a signal comes; the program may still be ending then.
    while :; do
        wait "$child" && status=0 || status=$?
        kill -0 "$child" 2>/dev/null || break
    done
    child=""
}

wine_failed_the_program() {
    grep -q '^Inconsistency detected by ld.so: ' "$errors" ||
        { [ ! -s "$output" ] && [ ! -s "$errors" ]; }
}

for ((attempt = 1; ; attempt++)); do
    run_program "$@"
    [ "$stopped" -eq 0 ] && [ "$status" -ne 0 ] && [ "$attempt" -lt "$attempts" ] &&
        wine_failed_the_program || break
    echo "wine-run.sh: Wine failed to start or to end the program (status $status); running it again" >&2
done
cat "$output"
cat "$errors" >&2
exit "$status"
