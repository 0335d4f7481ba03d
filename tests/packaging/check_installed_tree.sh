#!/usr/bin/env bash
# Checks an installed tree (cmake --install --prefix ROOT): exactly the expected files, icons of
# the size their folder names, and desktop entry, metainfo and licence agreeing with each other.
#   check_installed_tree.sh ROOT APP_ID VERSION LICENSE_FILE SPDX_ID ICON_SIZE...
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

root="$1" app_id="$2" version="$3" license_file="$4" spdx="$5"
shift 5
sizes=("$@")

actual="$(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)"
expected="$(expected_files "" "$app_id" "${sizes[@]}" | sed 's|^/||')"
if [ "$actual" != "$expected" ]; then
    fail "installed files differ from the expected list:"
    diff <(echo "$expected") <(echo "$actual") >&2
fi

for size in "${sizes[@]}"; do
    icon="$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ -f "$icon" ] && expect_equal "size of $icon" "$(png_size "$icon")" "${size}x${size}"
done

desktop="$root/share/applications/$app_id.desktop"
if [ -f "$desktop" ]; then
    expect_equal "desktop Exec" "$(desktop_value "$desktop" Exec)" varnoke
    expect_equal "desktop Icon" "$(desktop_value "$desktop" Icon)" "$app_id"
    expect_equal "desktop Name" "$(desktop_value "$desktop" Name)" Varnoke
    expect_equal "desktop Categories" "$(desktop_value "$desktop" Categories)" \
        "Science;Engineering;"
    for key in 'Name\[zh_CN\]' Comment 'Comment\[zh_CN\]'; do
        value="$(desktop_value "$desktop" "$key")"
        [ -n "$value" ] || fail "desktop entry has no ${key//\\/}"
    done
    # A Chinese text has characters outside ASCII.
    LC_ALL=C grep -q '^Comment\[zh_CN\]=.*[^ -~]' "$desktop" ||
        fail "Comment[zh_CN] is not Chinese"
fi

metainfo="$root/share/metainfo/$app_id.metainfo.xml"
if [ -f "$metainfo" ]; then
    # tag NAME [ATTRIBUTES]: the text of the first <NAME ATTRIBUTES> element.
    tag() { sed -n "s|.*<$1${2:+ $2}>\(.*\)</$1>.*|\1|p" "$metainfo" | head -n 1; }
    expect_equal "metainfo id" "$(tag id)" "$app_id"
    expect_equal "metainfo launchable" "$(tag launchable 'type="desktop-id"')" "$app_id.desktop"
    expect_equal "metainfo binary" "$(tag binary)" varnoke
    expect_equal "metainfo project_license" "$(tag project_license)" "$spdx"
    release="$(sed -n 's|.*<release version="\([^"]*\)" date="[0-9-]*".*|\1|p' "$metainfo")"
    expect_equal "metainfo release" "$release" "$version"
    grep -q '<content_rating type="oars-1\.[01]"' "$metainfo" || fail "metainfo has no OARS rating"
    grep -q '<image[^>]*>https://[^<]*\.png</image>' "$metainfo" || fail "metainfo has no screenshot"
fi

# The licence named in the metainfo is the one in LICENSE, and the package carries its text.
case "$spdx" in
    MIT) head -n 1 "$license_file" | grep -qx 'MIT License' || fail "LICENSE is not the MIT licence" ;;
    *) fail "no check for the licence $spdx" ;;
esac
copyright="$root/share/doc/varnoke/copyright"
if [ -f "$copyright" ]; then
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        grep -qF " $line" "$copyright" || { fail "copyright lacks the LICENSE line: $line"; break; }
    done <"$license_file"
    # fast_float is compiled into both programs: its own stanza, with its licences.
    grep -qx 'Files: fast_float/\*' "$copyright" || fail "copyright has no stanza for fast_float"
    grep -qx 'License: Expat or Apache-2.0' "$copyright" || fail "copyright lacks fast_float's licences"
fi

finish
