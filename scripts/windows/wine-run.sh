#!/usr/bin/env bash
# Runs one Windows program under Wine in the prefix that scripts/windows/wine.sh set up; ctest
# uses it as the emulator of the cross build.
set -euo pipefail
: "${WINEPREFIX:?run under scripts/windows/wine.sh, which makes a throwaway Wine prefix}"

# Wine hands no variable whose name starts with QT_ to Windows programs. Windows looks names up
# regardless of case, so as Qt_... they still reach Qt.
while IFS= read -r name; do
    [ -n "$name" ] || continue
    export "Qt_${name#QT_}=${!name}"
    unset "$name"
done <<<"$(compgen -e | grep '^QT_' || true)"
# A program without a console sends Qt's messages to the debugger; ours belong on stderr.
export Qt_FORCE_STDERR_LOGGING=1

exec /usr/lib/wine/wine64 "$@"
