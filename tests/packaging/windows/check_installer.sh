#!/usr/bin/env bash
# Checks the Windows installer under Wine: installs it silently, checks the program folder, the
# Start-menu entries and the entry in Windows' list of installed apps, starts the installed
# program and waits for its window on the X display, types the worked example into it, takes a
# picture and reads the seven results back digit for digit, then uninstalls silently and checks
# that all of it is gone.
# Runs inside the prefix and display of scripts/windows/wine.sh.
#   check_installer.sh INSTALLER VERSION PICTURE
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/../lib.sh"
source "$here/lib.sh"

installer="$(realpath "$1")" version="$2" picture="$3"
program_dir="$WINEPREFIX/drive_c/Program Files/Varnoke"
program='C:\Program Files\Varnoke\varnoke.exe'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Varnoke'
menu_dir="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Varnoke"

# Calculate's message boxes have this title; its Chinese part is left out of the pattern.
message_title="------"

# The first visible X window whose name matches PATTERN, waiting up to two minutes; nothing if
# none came. Polls, as a window closing during a search makes xdotool fail that search.
wait_for_window() {
    local found
    for _ in $(seq 240); do
        found="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)"
        [ -n "$found" ] && break
        sleep 0.5
    done
    echo "$found"
}

# Waits up to a minute for the X window to be closed.
wait_until_gone() {
    for _ in $(seq 300); do
        xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
        xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
        sleep 0.2
    done
    fail "window $1 is still open"
}

# The clipboard's text once it is no longer BEFORE (up to ten seconds: copying takes a moment).
clipboard_other_than() {
    local now=""
    for _ in $(seq 50); do
        now="$(timeout 5 xclip -o -selection clipboard 2>/dev/null)"
        [ "$now" != "$1" ] && break
        sleep 0.2
    done
    echo "$now"
}

# Types VALUE into the field that has the focus, and again while the field, read through the
# clipboard, holds something else: a key pressed while Wine is still settling the window's focus
# can be lost. PREVIOUS is the clipboard's text before; prints the field's text.
enter_into_focused_field() {
    local value="$1" copied="$2"
    for _ in 1 2 3; do
        xdotool key ctrl+a
        xdotool type --delay 50 "$value"
        xdotool key ctrl+a ctrl+c
        copied="$(clipboard_other_than "$copied")"
        [ "$copied" = "$value" ] && break
    done
    echo "$copied"
}

# The value NAME of the uninstall entry, or nothing.
uninstall_value() {
    "$runner" reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

resources="$(x86_64-w64-mingw32-windres -i "$installer" -O rc)"
grep -q "VALUE \"ProductVersion\", \"$version\"" <<<"$resources" ||
    fail "the installer's file properties do not say version $version"

echo "-- Installing $(basename "$installer") silently"
timeout 300 "$runner" "$installer" /S || fail "the installer exited with status $?"
[ -f "$program_dir/varnoke.exe" ] || { fail "no varnoke.exe in $program_dir"; finish; }
[ -f "$program_dir/Uninstall.exe" ] || fail "no uninstaller in $program_dir"
[ -f "$program_dir/platforms/qwindows.dll" ] || fail "the installation lacks the windows platform"

[ -f "$menu_dir/Varnoke.lnk" ] || fail "no Start-menu entry $menu_dir/Varnoke.lnk"
[ -f "$menu_dir/Uninstall.lnk" ] || fail "no Start-menu entry for the uninstaller"
# A shortcut without an icon of its own shows the icon of the program it starts: the eye.
strings -e l "$menu_dir/Varnoke.lnk" 2>/dev/null | grep -qi 'varnoke\.exe$' ||
    fail "the Start-menu entry does not start varnoke.exe"

expect_equal "name in the apps list" "$(uninstall_value DisplayName)" "Varnoke"
expect_equal "version in the apps list" "$(uninstall_value DisplayVersion)" "$version"
expect_equal "icon in the apps list" "$(uninstall_value DisplayIcon)" "$program"
uninstall_value UninstallString | grep -qi 'Uninstall.exe' || fail "no uninstall command registered"

check_import_closure "$program_dir"
start_until_shown "$program" "the installed program"

echo "-- Starting the installed program on the X display"
env -u WINEPATH -u QT_QPA_PLATFORM -u QT_QPA_FONTDIR "$runner" "$program" >/dev/null 2>&1 &
pid=$!
window="$(wait_for_window '^Varnoke---')"
if [ -z "$window" ]; then
    fail "the installed program's window never appeared"
else
    # Focus starts in Text1; Tab walks a, b, Freq, Gain and then the Calculate button. The
    # reminder box that Calculate shows is dismissed with Return; the results follow.
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    copied=""
    for value in 22.86 10.16 10 100; do
        copied="$(enter_into_focused_field "$value" "$copied")"
        xdotool key Tab
    done
    xdotool key space
    box="$(wait_for_window "^$message_title")"
    if [ -z "$box" ]; then
        fail "Calculate showed no reminder box"
    else
        xdotool windowactivate --sync "$box" 2>/dev/null || true
        xdotool key Return
        wait_until_gone "$box"
    fi
    # Keys sent before the window is active again are lost; it gives the focus back to the
    # button.
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    # The results, read through the clipboard, in the order Tab walks them from the button.
    for expected in Text7=168.21 Text5=135 Text6=104.022840396592 Text8=202.5 \
        Text9=180.345855402915 Text10=1.08627103856706 Text11=162.731321095759; do
        xdotool key Tab ctrl+a ctrl+c
        copied="$(clipboard_other_than "$copied")"
        expect_equal "${expected%%=*} of the worked example" "$copied" "${expected#*=}"
    done
    # Last: by now the window has drawn the results where the box was.
    import -window "$window" "$picture" || fail "cannot take a picture of the window"
    echo "Picture of the installed program: $picture"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

echo "-- Uninstalling silently"
# The uninstaller runs from a copy of itself and returns at once: wait for it to finish.
"$runner" 'C:\Program Files\Varnoke\Uninstall.exe' /S ||
    fail "the uninstaller exited with status $?"
for _ in $(seq 240); do
    [ -e "$program_dir" ] || break
    sleep 0.5
done
[ ! -e "$program_dir" ] || fail "the uninstaller left $(find "$program_dir" | head -n 5)"
[ ! -e "$menu_dir" ] || fail "the uninstaller left the Start-menu folder"
[ -z "$(uninstall_value DisplayName)" ] || fail "the uninstaller left the apps-list entry"
finish
