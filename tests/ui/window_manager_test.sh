#!/usr/bin/env bash
# The window's title-bar buttons as real window managers make them, under Xvfb: minimize and
# close, a sizable border, and no maximize where the manager honours Qt's Motif hints (icewm);
# openbox offers maximize whatever a window asks, so there the window itself undoes it. And its
# place: the frame, title bar included, on the screen's free area, centred where it fits, on a
# screen taller than the window and on one that is not. Each manager present is tried; exits 77
# (skipped) when none is, or a tool is missing.
#   window_manager_test.sh PROGRAM
set -uo pipefail
program="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../../scripts/lib.sh"

skip() {
    echo "SKIPPED: the window manager test needs $1; scripts/ci.d/00-default.sh installs it" >&2
    exit 77
}
command -v Xvfb >/dev/null || skip "Xvfb (Debian package xvfb)"
command -v xprop >/dev/null || skip "xprop (Debian package x11-utils)"
command -v xwininfo >/dev/null || skip "xwininfo (Debian package x11-utils)"
command -v xdotool >/dev/null || skip "xdotool (Debian package xdotool)"
command -v wmctrl >/dev/null || skip "wmctrl (Debian package wmctrl)"
managers=()
for manager in icewm openbox; do
    command -v "$manager" >/dev/null && managers+=("$manager")
done
[ ${#managers[@]} -gt 0 ] || skip "icewm or openbox (the Debian packages of those names)"

work="$(mktemp -d)"
manager_pid="" program_pid=""
stop() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
    [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null && wait "$manager_pid" 2>/dev/null
    program_pid="" manager_pid=""
    stop_xvfb
}
stop_on_exit 'stop; rm -rf "$work"'


# wait_until SECONDS COMMAND...: polls the command until it succeeds.
wait_until() {
    local tries=$(($1 * 10))
    shift
    while ! "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

allowed_actions() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS; }
managed() { allowed_actions "$1" | grep -q _NET_WM_ACTION_CLOSE; }
manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
client_size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
# The frame's left, top, right and bottom edges, from the window's place and the frame's margins.
frame_edges() {
    local extents
    extents="$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    xwininfo -id "$1" | awk -v extents="$extents" '
        /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2}
        END {split(extents, e, " "); print x - e[1], y - e[3], x + w + e[2], y + h + e[4]}'
}
# The free area the manager leaves (its panels aside): left, top, right and bottom.
work_area() { xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $1 + $3, $2 + $4}'; }

# check_placement NAME SCREEN WINDOW: the frame lies on the free area, and is centred on it
# (to the odd pixel) in each direction it fits.
check_placement() {
    local name="$1" screen="$2" window="$3" edges area
    read -r -a edges <<<"$(frame_edges "$window")"
    read -r -a area <<<"$(work_area)"
    echo "   on $screen: frame ${edges[*]}, free area ${area[*]}"
    if [ "${edges[0]}" -lt "${area[0]}" ] || [ "${edges[1]}" -lt "${area[1]}" ] ||
        [ "${edges[2]}" -gt "${area[2]}" ] || [ "${edges[3]}" -gt "${area[3]}" ]; then
        fail "$name on $screen: the frame (${edges[*]}) leaves the free area (${area[*]})"
    fi
    local i off
    for i in 0 1; do
        off=$(((edges[i] - area[i]) - (area[i + 2] - edges[i + 2])))
        if [ "${off#-}" -gt 1 ] && [ $((edges[i] - area[i])) -gt 0 ]; then
            fail "$name on $screen: the frame (${edges[*]}) is not centred on ${area[*]}"
        fi
    done
}
maximized() { xprop -id "$1" _NET_WM_STATE | grep -q MAXIMIZED; }

# try_manager NAME HONOURS_MOTIF_HINTS SCREEN
try_manager() {
    local name="$1" honours="$2" screen="$3" window actions
    echo "== $name on $screen"
    start_xvfb "$screen" || { fail "$name: Xvfb did not start"; return; }
    # The managers keep their settings and logs under HOME and XDG_*: a throwaway one.
    mkdir -p "$work/$name"
    HOME="$work/$name" XDG_CONFIG_HOME="$work/$name" XDG_CACHE_HOME="$work/$name" \
        XDG_DATA_HOME="$work/$name" "$name" >"$work/$name.log" 2>&1 &
    manager_pid=$!
    wait_until 20 manager_running ||
        { fail "$name did not start: $(cat "$work/$name.log")"; stop; return; }

    local asan="${ASAN_OPTIONS:-}"
    # libxkbcommon-x11 hands strndup unterminated names; see tests/accessibility/atspi_walk.py.
    [ -n "$asan" ] && asan="$asan:strict_string_checks=0"
    env -u VARNOKE_QUIT_WHEN_SHOWN QT_QPA_PLATFORM=xcb ASAN_OPTIONS="$asan" "$program" \
        2>"$work/$name.program.log" &
    program_pid=$!
    window="$(timeout 30 xdotool search --sync --onlyvisible --pid "$program_pid" --name '^Varnoke---' |
        head -n 1)"
    if [ -z "$window" ] || ! wait_until 20 managed "$window"; then
        fail "$name: the window did not appear: $(cat "$work/$name.program.log")"
        stop
        return
    fi

    check_placement "$name" "$screen" "$window"

    actions="$(allowed_actions "$window")"
    echo "   allowed: ${actions#*= }"
    for action in MINIMIZE CLOSE RESIZE; do
        grep -q "_NET_WM_ACTION_$action\b" <<<"$actions" || fail "$name offers no $action"
    done
    if [ "$honours" = yes ] && grep -q _NET_WM_ACTION_MAXIMIZE <<<"$actions"; then
        fail "$name offers maximize"
    fi

    # Asked to maximize, as a title-bar double-click or a pager would: the window stays as
    # it was, undoing the maximize where the manager carries it out.
    local before
    before="$(client_size "$window")"
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
    sleep 1
    if maximized "$window" || [ "$(client_size "$window")" != "$before" ]; then
        fail "$name: maximized, the window is $(client_size "$window") (was $before):" \
            "$(xprop -id "$window" _NET_WM_STATE)"
    fi
    stop
}

for manager in "${managers[@]}"; do
    # A screen the window fits on, and one it is taller than (a 720p notebook's).
    for screen in 1920x1080 1280x720; do
        case "$manager" in
        icewm) try_manager icewm yes "$screen" ;;
        openbox) try_manager openbox no "$screen" ;;
        esac
    done
done
[ "$failures" -eq 0 ] || exit 1
echo "Under ${managers[*]}: minimize, close and a sizable border; maximize is not offered where" \
    "the hints are honoured, and undone where it is not; the frame on the screen, centred."
