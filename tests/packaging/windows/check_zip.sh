#!/usr/bin/env bash
# Checks the Windows zip under Wine: every DLL that the program and its plugins import is in
# the zip or is Windows' own, no DLL is in it that nothing imports, and the unpacked program
# starts on the windows platform until its window is shown, with nothing from the build on its
# DLL search path; so does the command-line program, on the worked example. Runs inside the prefix of scripts/windows/wine.sh.
# It also holds the readme, our licence and the third-party notices, no Qt catalogue that holds
# nothing, and both programs carry the icon and a version resource.
#   check_zip.sh ZIP VERSION MAJOR MINOR QT_VERSION
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/../lib.sh"
source "$here/lib.sh"

zip="$(realpath "$1")" version="$2" major="$3" minor="$4" qt_version="$5"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

unzip -q "$zip" -d "$work" || { fail "cannot unpack $zip"; finish; }
top="$work/$(basename "$zip" .zip)"
[ -d "$top" ] || { fail "the zip has no folder $(basename "$top")"; finish; }
for program in varnoke.exe varnoke-calc.exe; do
    [ -f "$top/$program" ] || fail "no $program at the top of the zip"
done
ls "$top"/translations/qtbase_zh_CN.qm >/dev/null 2>&1 || fail "the zip lacks Qt's translations"
for plugin in platforms/qwindows.dll imageformats/qjpeg.dll styles/qwindowsvistastyle.dll; do
    [ -f "$top/$plugin" ] || fail "the zip lacks the plugin $plugin"
done

check_import_closure "$top"
check_package_documents "$top" "$qt_version"
for program in varnoke varnoke-calc; do
    check_windows_program "$top/$program.exe" "$version" "$major" "$minor"
done
start_until_shown "$(windows_path "$top/varnoke.exe")" "the unpacked program"

# The command-line program from the zip, as a script would run it, on the worked example.
corrected="$(env -u WINEPATH timeout 120 "$runner" "$(windows_path "$top/varnoke-calc.exe")" \
    --a 22.86 --b 10.16 --freq 10 --gain 100 --format csv 2>/dev/null | tr -d '\r' | sed -n 2p |
    cut -d, -f11)"
expect_equal "L_corrected of the worked example from varnoke-calc.exe" "$corrected" \
    162.731321095759
finish
