#!/usr/bin/env bash
# Checks the macOS bundle's property list: well-formed, and carrying the bundle id, the version
# the oldest macOS it runs on, and an icon file that exists and is an Apple icon.
#   check_info_plist.sh PLIST APP_ID DISPLAY_VERSION ICNS_FILE MINIMUM_MACOS
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

plist="$1" app_id="$2" version="$3" icns="$4" minimum="$5"
require_tool xmllint libxml2-utils

xmllint --noout "$plist" || fail "$plist is not well-formed XML"

# The <string> right after <key>KEY</key>.
plist_string() {
    xmllint --xpath "string(/plist/dict/key[.='$1']/following-sibling::*[1][self::string])" "$plist"
}

expect_equal CFBundleIdentifier "$(plist_string CFBundleIdentifier)" "$app_id"
expect_equal CFBundleShortVersionString "$(plist_string CFBundleShortVersionString)" "$version"
expect_equal CFBundleExecutable "$(plist_string CFBundleExecutable)" varnoke
expect_equal CFBundlePackageType "$(plist_string CFBundlePackageType)" APPL
expect_equal LSMinimumSystemVersion "$(plist_string LSMinimumSystemVersion)" "$minimum"
expect_equal CFBundleIconFile "$(plist_string CFBundleIconFile)" "$(basename "$icns")"
grep -q '\${\|@[A-Z_]*@' "$plist" && fail "$plist has unreplaced variables"

if [ -f "$icns" ]; then
    expect_equal "magic of $icns" "$(head -c 4 "$icns" | tr -d '\0')" icns
else
    fail "no icon file $icns"
fi

finish
