#!/usr/bin/env bash
# Builds and tests Varnoke; exits non-zero when a stage fails, and starts no stage after it.
#
#   scripts/test.sh         the quick suite, for contributors: the unit, window and packaging-
#                           content tests, the core without Qt, the whole suite again under
#                           AddressSanitizer and UBSan, every fuzz target replayed over its
#                           seeds, and the web page's tests where Emscripten and the browsers are
#                           installed (it says so when they are not). It changes nothing on the
#                           system but installing missing build packages, the one step that
#                           needs root.
#   scripts/test.sh --full  the quick suite and the heavy stages CI runs: the pictures redrawn
#                           from their sources, the Debian package built, installed into a
#                           throwaway root, started and purged, timed fuzzing, the Windows
#                           build cross-compiled, tested under Wine and packaged, and the web
#                           page built and tested in Chromium and Firefox.
#
# A stage is one script: scripts/ci.d/NN-name.sh for the quick suite, scripts/ci.d/full/NN-name.sh
# for the heavy ones. The quick stages build in folders of their own and spend much of their time
# waiting (on browsers, X servers, timers), so they run side by side, in name order, up to
# VARNOKE_STAGES_AT_ONCE at a time (default 3; 1 runs them one after another). Each one's
# output goes to build/stage-logs/NAME.log and is printed whole when it ends. The heavy stages
# follow one after another, printing as they go. CTEST_PARALLEL_LEVEL (default: the number of
# cores) sets how many tests a stage runs at once; CMAKE_BUILD_PARALLEL_LEVEL (default: the cores
# shared out among the quick stages running at once) how many compilers a stage's build runs.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$VARNOKE_ROOT"

usage() {
    say "usage: scripts/test.sh [--full]"
    say "  without options: the quick suite; --full adds the heavy stages of scripts/ci.d/full"
}

full=0
case "$#:${1:-}" in
0:) ;;
1:--full) full=1 ;;
1:-h | 1:--help)
    usage
    exit 0
    ;;
*)
    usage >&2
    exit 2
    ;;
esac

quick=(scripts/ci.d/*.sh)
heavy=()
if [ "$full" -eq 1 ]; then
    heavy=(scripts/ci.d/full/*.sh)
fi
at_once="${VARNOKE_STAGES_AT_ONCE:-3}"
if ! [[ "$at_once" =~ ^[1-9][0-9]*$ ]]; then
    say_error "VARNOKE_STAGES_AT_ONCE must be a whole number of 1 or more, not %1" "$at_once"
    exit 2
fi

started="$(microseconds)"
stage_start="$started"
ensure_build_packages
# Every quick stage's packages, one stage after another here, before they run side by side.
for stage in "${quick[@]}"; do
    VARNOKE_STAGE_PACKAGES_ONLY=1 bash "$stage"
done
add_stage_time "packages" "$stage_start"

export QT_QPA_PLATFORM=offscreen
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
# Lets a quick stage leave to a full one what the full one does anyway.
export VARNOKE_FULL_SUITE="$full"
# The tests' slow reference values (mpmath's, openEMS's set-up of an exported model), which
# every build asks for again, are kept here for the other builds and the next run.
export VARNOKE_ORACLE_CACHE="${VARNOKE_ORACLE_CACHE:-$VARNOKE_ROOT/build/oracles}"

stage_name() { # SCRIPT
    local name="${1#scripts/ci.d/}"
    echo "${name%.sh}"
}
seconds_between() { # START END (microseconds)
    local elapsed=$(($2 - $1))
    printf '%d.%d' $((elapsed / 1000000)) $((elapsed % 1000000 / 100000))
}

times_title="$(say "Stage times (seconds; the quick stages ran up to %1 at once):" "$at_once")"

# The quick stages, side by side. Each runs in a process group of its own (job control), so that
# an interrupted run stops all of a stage's processes, and only ours.
logs="$VARNOKE_ROOT/build/stage-logs"
mkdir -p "$logs"
declare -A stage_of stage_began folder_of busy
running=()
# The build folder a stage runs its tests in, from its line "# Tests in: FOLDER": two stages with
# the same one never run at once, as their ctest runs would write the same files.
tests_folder() { # SCRIPT
    sed -n 's/^# Tests in: *//p' "$1" | head -n 1
}
pending=()
for stage in "${quick[@]}"; do
    [ -e "$stage" ] && pending+=("$stage")
done
stop_running_stages() {
    local pid
    for pid in "${running[@]}"; do
        kill -TERM -- "-$pid" 2>/dev/null || true
    done
}
trap 'stop_running_stages; exit 130' INT
trap 'stop_running_stages; exit 143' TERM
trap stop_running_stages EXIT
set -m
build_jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$((($(nproc) + at_once - 1) / at_once))}"
failed=""
while [ "${#pending[@]}" -gt 0 ] || [ "${#running[@]}" -gt 0 ]; do
    # The first stages in name order whose test folder no running stage holds.
    while [ -z "$failed" ] && [ "${#running[@]}" -lt "$at_once" ]; do
        chosen=-1
        for i in "${!pending[@]}"; do
            folder="$(tests_folder "${pending[$i]}")"
            if [ -z "$folder" ] || [ -z "${busy[$folder]:-}" ]; then
                chosen="$i"
                break
            fi
        done
        [ "$chosen" -ge 0 ] || break
        stage="${pending[$chosen]}"
        unset 'pending[chosen]'
        pending=("${pending[@]}")
        name="$(stage_name "$stage")"
        say "== %1 started (its output: %2)" "$name" "build/stage-logs/$name.log"
        CMAKE_BUILD_PARALLEL_LEVEL="$build_jobs" bash "$stage" >"$logs/$name.log" 2>&1 </dev/null &
        stage_of[$!]="$name"
        stage_began[$!]="$(microseconds)"
        folder_of[$!]="$folder"
        [ -z "$folder" ] || busy[$folder]=1
        running+=("$!")
    done
    [ "${#running[@]}" -gt 0 ] || break
    status=0
    wait -n -p finished "${running[@]}" || status=$?
    ended="$(microseconds)"
    remaining=()
    for pid in "${running[@]}"; do
        [ "$pid" = "$finished" ] || remaining+=("$pid")
    done
    running=("${remaining[@]}")
    [ -z "${folder_of[$finished]}" ] || unset "busy[${folder_of[$finished]}]"
    name="${stage_of[$finished]}"
    note="$(say "from %1 s on" "$(seconds_between "$started" "${stage_began[$finished]}")")"
    echo "== $name"
    cat "$logs/$name.log"
    if [ "$status" -eq 0 ]; then
        stage_times+=("$(printf '%-28s %7s  %s' "$name" \
            "$(seconds_between "${stage_began[$finished]}" "$ended")" "$note")")
    else
        stage_times+=("$(printf '%-28s %7s  %s  FAILED' "$name" \
            "$(seconds_between "${stage_began[$finished]}" "$ended")" "$note")")
        say_error "Stage %1 failed (exit status %2); its output is above and in %3." "$name" \
            "$status" "build/stage-logs/$name.log"
        failed="${failed:+$failed, }$name"
    fi
done
set +m
trap - INT TERM EXIT
if [ -n "$failed" ]; then
    report_stage_times "$times_title"
    say_error "Stage %1 failed." "$failed"
    exit 1
fi

for stage in "${heavy[@]}"; do
    [ -e "$stage" ] || continue
    name="$(stage_name "$stage")"
    echo "== $name"
    stage_start="$(microseconds)"
    if bash "$stage"; then
        add_stage_time "$name" "$stage_start"
    else
        add_stage_time "$name" "$stage_start" FAILED
        report_stage_times "$times_title"
        say_error "Stage %1 failed." "$name"
        exit 1
    fi
done

add_stage_time all "$started"
report_stage_times "$times_title"
if [ "$full" -eq 1 ]; then
    say "All test stages passed, the heavy ones included."
else
    say "All quick test stages passed; scripts/test.sh --full adds the heavy ones."
fi
