#!/usr/bin/env bash
# A manual page formats without a warning and documents every option that --help shows.
#   manual_page_test.sh PROGRAM MANUAL_PAGE
set -uo pipefail
program="$1" page="$2"
if ! command -v groff >/dev/null 2>&1; then
    echo "SKIPPED: groff is not installed (Debian package groff-base)" >&2
    exit 77
fi
failures=0
# A page in another script than Latin is read as UTF-8 and laid out for a terminal, as man does.
device=()
LC_ALL=C grep -q '[^[:print:][:space:]]' "$page" && device=(-K utf8 -Tutf8)
warnings="$(groff "${device[@]}" -man -ww -z "$page" 2>&1)"
[ -z "$warnings" ] || { echo "FAIL: groff warns: $warnings" >&2; failures=$((failures + 1)); }
# Options are written \-\-name in roff.
for option in $("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "${option//-/\\-}" "$page" ||
        { echo "FAIL: the manual page does not mention $option" >&2; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] || exit 1
echo "All checks passed."
