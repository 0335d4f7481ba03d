# Helpers for the packaging checks; source it, do not run it.

# ctest reads this exit code as "skipped".
SKIPPED=77

# fail counts the failed checks in $failures.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

# Ends the check with a failure when any fail() was reported.
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "All checks passed."
}

# require_tool COMMAND DEBIAN-PACKAGE: skips the check when COMMAND is missing, unless
# VARNOKE_REQUIRE_PACKAGING_TOOLS=1 (set by the test stages, which install them) makes
# a missing tool a failure.
require_tool() {
    command -v "$1" >/dev/null 2>&1 && return 0
    if [ "${VARNOKE_REQUIRE_PACKAGING_TOOLS:-}" = 1 ]; then
        echo "FAIL: $1 is not installed (Debian package $2)" >&2
        exit 1
    fi
    echo "SKIPPED: $1 is not installed (Debian package $2); scripts/test.sh installs it and runs this check" >&2
    exit "$SKIPPED"
}

# expect_equal WHAT ACTUAL EXPECTED
expect_equal() {
    [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
}

# The value of KEY in the [Desktop Entry] group of a desktop file.
desktop_value() {
    sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$2"'=//p}' "$1" | head -n 1
}

# Width and height of a PNG image from its IHDR chunk, as "WxH".
png_size() {
    local signature width height
    signature="$(od -A n -N 8 -t x1 "$1" | tr -d ' \n')"
    [ "$signature" = 89504e470d0a1a0a ] || { echo "not-a-png"; return; }
    width=$((16#$(od -A n -j 16 -N 4 -t x1 "$1" | tr -d ' \n')))
    height=$((16#$(od -A n -j 20 -N 4 -t x1 "$1" | tr -d ' \n')))
    echo "${width}x${height}"
}

# The files (not directories) a package tree should hold under PREFIX, sorted.
expected_files() {
    local prefix="$1" app_id="$2"
    shift 2
    {
        echo "$prefix/bin/varnoke"
        echo "$prefix/bin/varnoke-calc"
        echo "$prefix/share/man/man1/varnoke.1.gz"
        echo "$prefix/share/man/man1/varnoke-calc.1.gz"
        echo "$prefix/share/man/zh_CN/man1/varnoke.1.gz"
        echo "$prefix/share/man/zh_CN/man1/varnoke-calc.1.gz"
        echo "$prefix/share/applications/$app_id.desktop"
        echo "$prefix/share/metainfo/$app_id.metainfo.xml"
        echo "$prefix/share/doc/varnoke/copyright"
        local size
        for size in "$@"; do
            echo "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
        done
    } | LC_ALL=C sort
}

# The VALUE lines of one StringFileInfo block (e.g. 080404b0) of a resource script that windres
# decompiled.
version_block() {
    awk -v block="BLOCK \"$2\"" 'index($0, block) { inside = 1; next }
        inside && /^[[:space:]]*END/ { exit } inside && /VALUE/' <<<"$1"
}

# check_version_resource DECOMPILED PROGRAM VERSION MAJOR MINOR: the version resource that
# windres decompiled (from a .res or straight from an .exe) names PROGRAM.exe at version
# MAJOR.MINOR and says what it is in Chinese in its Chinese block and in English in its English
# one; the icon group IDI_ICON1 comes first. Prints what failed through fail().
check_version_resource() {
    local decompiled="$1" program="$2" version="$3" major="$4" minor="$5" block value line
    grep -q "FILEVERSION $major, $minor, 0, 0\$" <<<"$decompiled" ||
        fail "$program: FILEVERSION is not $major,$minor,0,0"
    grep -q "PRODUCTVERSION $major, $minor, 0, 0\$" <<<"$decompiled" ||
        fail "$program: PRODUCTVERSION is not $major,$minor,0,0"
    grep -q '"IDI_ICON1" 14 /\* RT_GROUP_ICON \*/' <<<"$decompiled" ||
        fail "$program: no application icon group IDI_ICON1"
    grep -q 'VALUE "Translation", 0x804, 1200, 0x409, 1200' <<<"$decompiled" ||
        fail "$program: the translations are not Chinese and English"
    for block in 080404b0 040904b0; do
        local values
        values="$(version_block "$decompiled" "$block")"
        [ -n "$values" ] || { fail "$program: no StringFileInfo block $block"; continue; }
        for value in FileVersion ProductVersion; do
            grep -qF "VALUE \"$value\", \"$version\"" <<<"$values" ||
                fail "$program: $value in $block is not \"$version\""
        done
        grep -qF "VALUE \"OriginalFilename\", \"$program.exe\"" <<<"$values" ||
            fail "$program: OriginalFilename in $block is not $program.exe"
        for value in FileDescription ProductName; do
            line="$(grep -F "VALUE \"$value\"," <<<"$values")"
            # windres writes every character beyond ASCII as \xNNNN: CJK ones lie in 4e00-9fff.
            # The ranges are bytes (LC_ALL=C): in other locales they follow the collation.
            if [ "$block" = 080404b0 ]; then
                LC_ALL=C grep -qE '\\x[4-9][0-9a-f]{3}' <<<"$line" ||
                    fail "$program: $value in the Chinese block is not Chinese: $line"
            else
                LC_ALL=C grep -qE "VALUE \"$value\", \"[A-Za-z][ -~]*\"" <<<"$line" ||
                    fail "$program: $value in the English block is not English: $line"
            fi
        done
    done
}

# The images of the application icon group in a resource script that windres decompiled, one
# "WIDTHxHEIGHT BITS" a line (the group stores 256 as 0).
icon_frames() {
    sed -n '/"IDI_ICON1" 14/,/^END/p' <<<"$1" |
        sed -n 's/^ *"\\\([0-7]*\)\\\([0-7]*\)\\[0-7]*\\[0-7]*", *[0-9]*, *\([0-9]*\),.*/\1 \2 \3/p' |
        while read -r width height bits; do
            width=$((8#$width)) height=$((8#$height))
            echo "$((width == 0 ? 256 : width))x$((height == 0 ? 256 : height)) $bits"
        done
}

# The frames a Windows program's icon must have: the classic 16-colour 16 and 32 pixel ones,
# and full-colour 48 and 256 pixel ones for Explorer's large icons.
expected_icon_frames="16x16 4
32x32 4
48x48 32
256x256 32"

# check_windows_program EXE VERSION MAJOR MINOR: the built program's own resources, read straight
# from it: the icon frames and the version resource.
check_windows_program() {
    local exe="$1" program decompiled
    program="$(basename "$exe" .exe)"
    decompiled="$(x86_64-w64-mingw32-windres -i "$exe" -O rc 2>/dev/null)" ||
        { fail "$program.exe has no resources windres can read"; return; }
    expect_equal "icon frames of $program.exe" "$(icon_frames "$decompiled")" "$expected_icon_frames"
    check_version_resource "$decompiled" "$program" "$2" "$3" "$4"
}
