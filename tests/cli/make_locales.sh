#!/usr/bin/env bash
# Compiles the locales the program tests run under into a folder of their own (read through
# LOCPATH), so that the tests need no locale installed on the machine.
#   make_locales.sh DIR LOCALE...
set -uo pipefail
dir="$1"
shift
if ! command -v localedef >/dev/null 2>&1 || [ ! -d /usr/share/i18n/locales ]; then
    echo "SKIPPED: localedef or the locale sources are missing (Debian package locales)" >&2
    exit 77
fi
mkdir -p "$dir"
for locale in "$@"; do
    [ -d "$dir/$locale.UTF-8" ] && continue
    localedef --no-archive -i "$locale" -f UTF-8 "$dir/$locale.UTF-8" ||
        { echo "FAIL: localedef $locale" >&2; exit 1; }
done
