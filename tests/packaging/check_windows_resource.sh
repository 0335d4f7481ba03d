#!/usr/bin/env bash
# Compiles a generated Windows resource script with the mingw-w64 resource compiler, reads the
# compiled resources back and checks the application icon and the version information.
#   check_windows_resource.sh RC_FILE PROGRAM ICO_FILE DISPLAY_VERSION MAJOR MINOR WORK_DIR
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

rc="$1" program="$2" ico="$3" version="$4" major="$5" minor="$6" work="$7"
windres=x86_64-w64-mingw32-windres
require_tool "$windres" binutils-mingw-w64-x86-64

# windres only needs a C preprocessor; without the mingw-w64 compiler, take the host's.
preprocessor=()
if ! command -v x86_64-w64-mingw32-gcc >/dev/null 2>&1; then
    require_tool cpp cpp
    preprocessor=(--preprocessor=cpp --preprocessor-arg=-P)
fi

mkdir -p "$work"
rm -f "$work/$program.res" "$work/$program.o"
# The object file is what the Windows build links; the .res is read back below.
"$windres" "${preprocessor[@]}" -i "$rc" -O coff -o "$work/$program.o" || fail "windres could not compile $rc"
"$windres" "${preprocessor[@]}" -i "$rc" -O res -o "$work/$program.res" || fail "windres could not compile $rc to .res"
[ "$failures" -eq 0 ] || finish
decompiled="$("$windres" -i "$work/$program.res" -O rc)" || { fail "cannot read $work/$program.res back"; finish; }

# The icon group holds every image of the .ico file (its count is bytes 4-5, little-endian).
images_in_ico=$((16#$(od -A n -j 4 -N 2 -t x2 --endian=little "$ico" | tr -d ' ')))
icon_images="$(grep -c 'RT_ICON \*/' <<<"$decompiled")"
expect_equal "icon images" "$icon_images" "$images_in_ico"
grep -q "Has $images_in_ico elements" <<<"$decompiled" || fail "the icon group does not list $images_in_ico images"
expect_equal "icon frames" "$(icon_frames "$decompiled")" "$expected_icon_frames"
check_version_resource "$decompiled" "$program" "$version" "$major" "$minor"

finish
