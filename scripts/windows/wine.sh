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
# generated locales: ensure_test_locales LIST makes those the window tests run under, named one
# a line in LIST (tests/ui writes it into the build tree).
ensure_test_locales() {
    local list="$1" available locale
    available="$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')"
    # The list comes in on its own descriptor: apt-get, run in the loop, may read standard input.
    while IFS= read -r -u 3 locale; do
        local wanted="${locale,,}.utf8"
        grep -qx "$wanted" <<<"$available" && continue
        ensure_packages locales
        as_root localedef -i "$locale" -c -f UTF-8 "$locale.UTF-8"
    done 3<"$list"
}

start_wine() {
    local qt_prefix="$1"
    WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/varnoke-wine.XXXXXX")"
    export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
    # Varnoke needs neither .NET nor a browser engine: no offers to install Mono or Gecko.
    export WINEDLLOVERRIDES="mscoree,mshtml="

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
