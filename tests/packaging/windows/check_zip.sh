#!/usr/bin/env bash
# Checks the Windows zip under Wine: every DLL that the program and its plugins import is in
# the zip or is Windows' own, no DLL is in it that nothing imports, and the unpacked program
# starts on the windows platform until its window is shown, with nothing from the build on its
# DLL search path. Runs inside the prefix of scripts/windows/wine.sh.
#   check_zip.sh ZIP
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/../lib.sh"
source "$here/lib.sh"

zip="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

unzip -q "$zip" -d "$work" || { fail "cannot unpack $zip"; finish; }
top="$work/$(basename "$zip" .zip)"
[ -d "$top" ] || { fail "the zip has no folder $(basename "$top")"; finish; }
[ -f "$top/varnoke.exe" ] || fail "no varnoke.exe at the top of the zip"
for plugin in platforms/qwindows.dll imageformats/qjpeg.dll styles/qwindowsvistastyle.dll; do
    [ -f "$top/$plugin" ] || fail "the zip lacks the plugin $plugin"
done

check_import_closure "$top"
start_until_shown "$(windows_path "$top/varnoke.exe")" "the unpacked program"
finish
