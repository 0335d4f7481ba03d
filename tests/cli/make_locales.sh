#!/usr/bin/env bash
# Compiles the locales the program tests run under into a folder of their own (read through
# LOCPATH), so that the tests need no locale installed on the machine.
#   make_locales.sh DIR LOCALE...   (de_DE for de_DE.UTF-8, or with its charset: zh_CN.GB18030)
set -uo pipefail
dir="$1"
shift
if ! command -v localedef >/dev/null 2>&1 || [ ! -d /usr/share/i18n/locales ]; then
    echo "SKIPPED: localedef or the locale sources are missing (Debian package locales)" >&2
    exit 77
fi
mkdir -p "$dir"
for locale in "$@"; do
    name="$locale" charset=UTF-8
    [[ "$locale" = *.* ]] && name="${locale%%.*}" charset="${locale#*.}"
    [ -d "$dir/$name.$charset" ] && continue
    # The target is a path: a bare name would install the locale into the system.
    localedef --no-archive -i "$name" -f "$charset" "$dir/$name.$charset" ||
        { echo "FAIL: localedef $locale" >&2; exit 1; }
done
