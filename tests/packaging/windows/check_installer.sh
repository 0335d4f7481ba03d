#!/usr/bin/env bash
# Checks the Windows installer under Wine: installs it silently, checks the program folder (with
# the readme, the licences and both programs' resources), the Start-menu entries and the entry in
# Windows' list of installed apps, starts the installed program and waits for its window on the X
# display, types the worked example into it, takes a picture and reads the seven results back
# digit for digit. While the program runs, a silent reinstall and a silent uninstall must refuse,
# with a non-zero exit code, and leave every file as it was. Then, the program closed, it
# installs over the install in place (an upgrade) and uninstalls silently, and checks that
# nothing is left: no file, no Start-menu entry, no registry key.
# Runs inside the prefix and display of scripts/windows/wine.sh.
#   check_installer.sh INSTALLER VERSION MAJOR MINOR QT_VERSION PICTURE
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/../lib.sh"
source "$here/lib.sh"

installer="$(realpath "$1")" version="$2" major="$3" minor="$4" qt_version="$5" picture="$6"
program_dir="$WINEPREFIX/drive_c/Program Files/Varnoke"
program='C:\Program Files\Varnoke\varnoke.exe'
uninstaller='C:\Program Files\Varnoke\Uninstall.exe'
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

# The type of the value NAME of the uninstall entry (REG_SZ, REG_DWORD, ...), or nothing.
uninstall_value_type() {
    "$runner" reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *\(REG_[A-Z_]*\).*/\1/p"
}

# The installers run by Wine itself: the runner would take a silent refusal (a non-zero exit
# without a word) for Wine failing, and run it again.
wine_exe() {
    timeout 300 /usr/lib/wine/wine64 "$@" </dev/null >/dev/null 2>&1
}

# Every file of the install with its checksum, the Start-menu folder's files, and the uninstall
# entry: what a refused reinstall or uninstall must leave as it is.
install_state() {
    (cd "$program_dir" 2>/dev/null && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
    (cd "$menu_dir" 2>/dev/null && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
    "$runner" reg query "$uninstall_key" 2>/dev/null | tr -d '\r'
}

# expect_unchanged WHAT BEFORE: the install is as BEFORE (install_state), else fails with the
# differences.
expect_unchanged() {
    local now
    now="$(install_state)"
    [ "$now" = "$2" ] && return 0
    fail "$1 changed it:"
    diff <(echo "$2") <(echo "$now") | head -n 20 >&2
}

# Software keys of the machine and of the user, exported: what must be as before once Varnoke is
# uninstalled. Wine's own keys (Software\Wine), where it keeps its settings of the moment, are
# left out.
registry_state() {
    local hive file
    for hive in 'HKEY_LOCAL_MACHINE\Software' 'HKEY_CURRENT_USER\Software'; do
        file="$(mktemp "${TMPDIR:-/tmp}/varnoke-registry.XXXXXX")"
        "$runner" regedit /E "$(windows_path "$file")" "$hive" >/dev/null 2>&1
        # UTF-16 to lines; the header and blank lines say nothing.
        iconv -f UTF-16LE -t UTF-8 "$file" 2>/dev/null | tr -d '\r' | grep -v '^$\|^Windows Registry' |
            awk '/^\[/ { wine = index($0, "\\Software\\Wine") > 0 } !wine'
        rm -f "$file"
    done
}

# Waits up to a minute until no process of this machine runs a program whose command line
# matches PATTERN (a grep -E expression).
wait_until_no_process() {
    for _ in $(seq 120); do
        ps -eo args= | grep -qE "$1" || return 0
        sleep 0.5
    done
    fail "a process matching $1 still runs"
}

# A plain uninstaller goes on in a copy of itself in the temporary folder (Un_A.exe) and returns
# at once: waits for that copy to end.
wait_for_uninstaller() {
    sleep 1
    wait_until_no_process '[\\/]Un_[A-Z]\.exe'
}

resources="$(x86_64-w64-mingw32-windres -i "$installer" -O rc)"
grep -q "VALUE \"ProductVersion\", \"$version\"" <<<"$resources" ||
    fail "the installer's file properties do not say version $version"

registry_before="$(registry_state)"
[ -n "$registry_before" ] || fail "cannot export the registry"

echo "-- Installing $(basename "$installer") silently"
wine_exe "$installer" /S || fail "the installer exited with status $?"
[ -f "$program_dir/varnoke.exe" ] || { fail "no varnoke.exe in $program_dir"; finish; }
[ -f "$program_dir/Uninstall.exe" ] || fail "no uninstaller in $program_dir"
[ -f "$program_dir/platforms/qwindows.dll" ] || fail "the installation lacks the windows platform"

[ -f "$menu_dir/Varnoke.lnk" ] || fail "no Start-menu entry $menu_dir/Varnoke.lnk"
[ -f "$menu_dir/卸载 Varnoke.lnk" ] || fail "no Start-menu entry 卸载 Varnoke for the uninstaller"
# A shortcut without an icon of its own shows the icon of the program it starts: the eye.
strings -e l "$menu_dir/Varnoke.lnk" 2>/dev/null | grep -qi 'varnoke\.exe$' ||
    fail "the Start-menu entry does not start varnoke.exe"
strings -e l "$menu_dir/卸载 Varnoke.lnk" 2>/dev/null | grep -qi 'Uninstall\.exe$' ||
    fail "the Start-menu entry 卸载 Varnoke does not start the uninstaller"

expect_equal "name in the apps list" "$(uninstall_value DisplayName)" "Varnoke"
expect_equal "version in the apps list" "$(uninstall_value DisplayVersion)" "$version"
expect_equal "icon in the apps list" "$(uninstall_value DisplayIcon)" "$program"
uninstall_value UninstallString | grep -qi 'Uninstall.exe' || fail "no uninstall command registered"
for name in EstimatedSize NoModify NoRepair; do
    expect_equal "type of $name in the apps list" "$(uninstall_value_type "$name")" REG_DWORD
done
expect_equal "NoModify" "$(uninstall_value NoModify)" 0x1
expect_equal "NoRepair" "$(uninstall_value NoRepair)" 0x1
# In KiB: the installed files' size, within the rounding of each file up to a whole KiB.
estimated=$(($(uninstall_value EstimatedSize)))
installed=$(($(du -s --apparent-size -k "$program_dir" | cut -f1)))
[ "$estimated" -gt $((installed * 9 / 10)) ] && [ "$estimated" -lt $((installed * 11 / 10)) ] ||
    fail "EstimatedSize is $estimated KiB, the install $installed KiB"

check_package_documents "$program_dir" "$qt_version"
for name in varnoke varnoke-calc; do
    check_windows_program "$program_dir/$name.exe" "$version" "$major" "$minor"
done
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

if [ -n "$window" ]; then
    # A marker at the end of two files that a reinstall would replace, if it replaced anything.
    echo "marker" >>"$program_dir/Qt6Core.dll"
    echo "marker" >>"$program_dir/varnoke.exe"
    before="$(install_state)"
    echo "-- Reinstalling and uninstalling silently while the program runs"
    wine_exe "$installer" /S
    status=$?
    [ "$status" -ne 0 ] || fail "a silent reinstall over the running program exited with status 0"
    expect_unchanged "a reinstall over the running program" "$before"
    # Run in place (_?=FOLDER, last and unquoted, hence the folder's short name), the
    # uninstaller's exit code is its own; run plainly, it hands on to a copy of itself and
    # returns at once.
    wine_exe "$uninstaller" /S '_?=C:\PROGRA~1\Varnoke'
    status=$?
    [ "$status" -ne 0 ] || fail "a silent uninstall of the running program exited with status 0"
    expect_unchanged "uninstalling the running program" "$before"
    wine_exe "$uninstaller" /S
    wait_for_uninstaller
    expect_unchanged "a plain uninstall of the running program" "$before"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
wait_until_no_process 'Varnoke\\varnoke\.exe'

# Another program holding Varnoke's files: the command-line program, waiting for its input. A
# silent install must not replace part of them, and must say so by its exit code.
echo "-- Reinstalling silently while varnoke-calc.exe runs"
work="$(mktemp -d)"
mkfifo "$work/input"
env -u WINEPATH /usr/lib/wine/wine64 'C:\Program Files\Varnoke\varnoke-calc.exe' --input - \
    <"$work/input" >/dev/null 2>&1 &
calc=$!
exec 7>"$work/input"
for _ in $(seq 120); do
    ps -eo args= | grep -q 'Varnoke\\varnoke-calc\.exe' && break
    sleep 0.5
done
sleep 2
before="$(install_state)"
wine_exe "$installer" /S
status=$?
[ "$status" -ne 0 ] || fail "a silent reinstall while varnoke-calc.exe runs exited with status 0"
expect_unchanged "a reinstall while varnoke-calc.exe runs" "$before"
# Its input ends: it stops.
exec 7>&-
wait "$calc" 2>/dev/null
rm -rf "$work"
wait_until_no_process 'Varnoke\\varnoke-calc\.exe'

echo "-- Installing over the install, the program closed"
# What the first installer of Varnoke 1.00 made besides: an English shortcut to the uninstaller
# and a key under the maker's name. Installing over it takes them away, so that uninstalling
# leaves nothing.
cp "$menu_dir/Varnoke.lnk" "$menu_dir/Uninstall.lnk"
"$runner" reg add 'HKLM\Software\The Varnoke developers\Varnoke' /ve /d 'C:\Program Files\Varnoke' \
    /f >/dev/null 2>&1 || fail "cannot add the first installer's key"
wine_exe "$installer" /S || fail "installing over the install exited with status $?"
for file in Qt6Core.dll varnoke.exe; do
    ! grep -q "marker" <(tail -c 7 "$program_dir/$file") ||
        fail "installing over the install left the old $file"
done
[ -f "$menu_dir/Varnoke.lnk" ] || fail "installing over the install lost the Start-menu entry"
expect_equal "version in the apps list after installing over it" \
    "$(uninstall_value DisplayVersion)" "$version"

echo "-- Uninstalling silently"
wine_exe "$uninstaller" /S || fail "the uninstaller exited with status $?"
wait_for_uninstaller
for _ in $(seq 240); do
    [ -e "$program_dir" ] || break
    sleep 0.5
done
[ ! -e "$program_dir" ] || fail "the uninstaller left $(find "$program_dir" | head -n 5)"
[ ! -e "$menu_dir" ] || fail "the uninstaller left the Start-menu folder"
[ -z "$(uninstall_value DisplayName)" ] || fail "the uninstaller left the apps-list entry"
registry_after="$(registry_state)"
[ "$registry_after" = "$registry_before" ] || {
    fail "the registry is not as before the install:"
    diff <(echo "$registry_before") <(echo "$registry_after") | head -n 20 >&2
}
finish
