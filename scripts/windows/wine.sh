# A throwaway Wine prefix and an X display for running the Windows build; source it after
# scripts/lib.sh, call start_wine and arrange for stop_wine to run (a trap).

VARNOKE_WINESERVER=/usr/lib/wine/wineserver

# The Windows form of a path on this machine (Wine's Z: drive is /).
windows_path() {
    local path="$1"
    echo "Z:${path//\//\\}"
}

# Folders holding the DLLs the build tree's programs need: Qt's and the MinGW runtime's.
windows_dll_dirs() {
    local qt_prefix="$1" dll
    echo "$qt_prefix/bin"
    for dll in libstdc++-6.dll libwinpthread-1.dll; do
        dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)"
    done
}

# Wine gives a program the locale the C library sets from LC_ALL, and the C library knows only
# compiled locales: make_test_locales LIST DIR compiles those the window tests run under, named
# one a line in LIST (tests/ui writes it into the build tree), into DIR, and points the C library
# there (LOCPATH), so that the system's locales stay as they are.
make_test_locales() {
    local list="$1" dir="$2"
    local locales=()
    mapfile -t locales <"$list"
    bash "$VARNOKE_ROOT/tests/cli/make_locales.sh" "$dir" "${locales[@]}"
    export LOCPATH="$dir"
}

start_wine() {
    local qt_prefix="$1"
    WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/varnoke-wine.XXXXXX")"
    export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
    # Wine takes its locale, code page and UI language from the C library's, and keeps the
    # locale it was set up under in the prefix's settings, which every program in it shares: a
    # caller under zh_CN would give the tests a Chinese system with its console in cp936. The
    # prefix and its programs get the C locale whatever the caller's; a test that wants another
    # names it (LC_ALL in its ctest environment).
    export LANG=C.UTF-8
    unset LC_ALL LANGUAGE LC_MESSAGES LC_CTYPE LC_NUMERIC
    # Varnoke needs neither .NET nor a browser engine: no offers to install Mono or Gecko. Nor
    # may Wine's menu builder write the Start-menu entries of our installs into the host's desktop
    # menus, where they would outlive the prefix.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

    local dirs=() dir
    while IFS= read -r dir; do
        dirs+=("$(windows_path "$dir")")
    done <<<"$(windows_dll_dirs "$qt_prefix")"
    WINEPATH="$(IFS=';'; echo "${dirs[*]}")"
    export WINEPATH

    # The offscreen platform reads fonts from one folder, on Windows as elsewhere.
    local fonts="$WINEPREFIX/qt-fonts"
    mkdir -p "$fonts"
    ln -s /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc \
        /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc \
        /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
        /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$fonts/"
    QT_QPA_FONTDIR="$(windows_path "$fonts")"
    export QT_QPA_FONTDIR

    # Wine's windows need an X display, and windows are placed best under a window manager.
    start_xvfb
    openbox >/dev/null 2>&1 &
    VARNOKE_OPENBOX_PID=$!

    # The prefix made and settled before any test starts: its setup goes on in the background
    # after wineboot returns, and would write the English locale over a test's German one.
    /usr/lib/wine/wine64 wineboot --init </dev/null >/dev/null 2>&1
    "$VARNOKE_WINESERVER" -w
    # Then a server that stays, and Wine's services started away from ctest: a service started
    # by a test inherits ctest's output pipes and holds them open until the timeout.
    setsid "$VARNOKE_WINESERVER" -p </dev/null >/dev/null 2>&1
    setsid /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1
}

stop_wine() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    "$VARNOKE_WINESERVER" -k 2>/dev/null || true
    [ -z "${VARNOKE_OPENBOX_PID:-}" ] || kill "$VARNOKE_OPENBOX_PID" 2>/dev/null || true
    stop_xvfb
    rm -rf "$WINEPREFIX"
    unset WINEPREFIX
}
