#!/usr/bin/env bash
# Builds 64-bit Windows Varnoke on Debian and tests it under Wine:
#   1. cross-builds qtbase from Debian's Qt source, once (cached, see scripts/windows/qtbase.sh);
#   2. cross-builds the project with mingw-w64 (build/windows), GoogleTest from its source;
#   3. runs the core and window tests under Wine in a throwaway prefix;
#   4. makes build/windows/dist/varnoke-1.00-win64.zip and the installer varnoke-1.00-win64.exe;
#   5. checks the zip (every imported DLL shipped or Windows' own) and starts the unpacked program;
#   6. installs the installer silently, starts the installed program, sees its window and
#      uninstalls it again;
#   7. renders the window with the windows platform to build/windows/screenshot-windows.png
#      (with --screenshot also to docs/screenshot-windows.png).
# Prints each stage's time. VARNOKE_JOBS sets the build's parallelism (default: the number of
# processors). The host keeps its apt sources, desktop menus and locales: the last stage checks.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
source "$VARNOKE_ROOT/scripts/windows/qtbase.sh"
source "$VARNOKE_ROOT/scripts/windows/wine.sh"
source "$VARNOKE_ROOT/scripts/windows/host_state.sh"
cd "$VARNOKE_ROOT"

update_screenshot=0
for arg in "$@"; do
    case "$arg" in
    --screenshot) update_screenshot=1 ;;
    *) say_error "usage: scripts/windows/build.sh [--screenshot]"; exit 2 ;;
    esac
done

build="$VARNOKE_ROOT/build/windows"
jobs="${VARNOKE_JOBS:-$(nproc)}"
# step NAME COMMAND...: one stage, announced and timed.
step() {
    echo "== windows: $1"
    timed "$@"
}

# Tests that fail under Wine only, for a reason of Wine's, as a ctest regular expression, each
# with its reason.
wine_only_failures=(
    # On Windows Qt takes the system locale's digits and separators from the system's own
    # locale data, and Wine's for ar-EG and fa-IR does not give the native digits and decimal
    # separator these rows type. The same texts pass on Linux, and locale_conventions_test
    # checks them against Qt's own data for those locales under Wine too.
    '^main_window_test_ar_EG_locale$'
    '^main_window_test_fa_IR_locale$'
)

cross_build() {
    local qt="$1"
    # The build type of the Linux package; the packages are stripped. fast_float is header-only,
    # and the cross compiler must not see the rest of /usr/include.
    mkdir -p "$build/deps/include"
    cp -r /usr/include/fast_float "$build/deps/include/"
    # What the package's notices say of Qt: its source package and how it was built.
    printf '%s\n' "${VARNOKE_QT_OPTIONS[@]}" >"$build/deps/qt-build-options.txt"
    # The preset holds the fixed settings; these are where this machine keeps Qt and its notes.
    cmake --preset windows \
        -DCMAKE_PREFIX_PATH="$qt" \
        -DFastFloat_INCLUDE_DIR="$build/deps/include" \
        -DVARNOKE_QT_SOURCE_PACKAGE="qt6-base $(windows_qt_version)" \
        -DVARNOKE_QT_OPTIONS_FILE="$build/deps/qt-build-options.txt" \
        -DVARNOKE_QT_ATTRIBUTIONS_DIR="$(windows_qt_attributions)" >"$build.configure.log" ||
        { cat "$build.configure.log" >&2; return 1; }
    cmake --build "$build" --parallel "$jobs"
}

run_tests_under_wine() {
    local exclude=(-LE packaging)
    if [ ${#wine_only_failures[@]} -gt 0 ]; then
        exclude+=(-E "$(IFS='|'; echo "${wine_only_failures[*]}")")
    fi
    # The packaging checks of the Windows build are the zip and installer stages below.
    ctest --test-dir "$build" "${exclude[@]}" --no-tests=error --output-on-failure \
        --timeout 300 -j "$jobs"
}

make_packages() {
    rm -rf "$build/dist"
    (cd "$build" && cpack -B "$build/dist" >"$build/cpack.log") ||
        { cat "$build/cpack.log" >&2; return 1; }
    ls -l "$build/dist"/*.zip "$build/dist"/*.exe
}

# Qt puts a Windows build's programs at the top of the build folder, beside the DLLs it makes.
render_screenshot() {
    local out="$build/screenshot-windows.png"
    rm -f "$out"
    QT_QPA_PLATFORM=windows scripts/windows/wine-run.sh \
        "$build/varnoke_screenshot.exe" "$(windows_path "$out")"
    [ -s "$out" ] || { say_error "varnoke_screenshot.exe wrote no picture"; return 1; }
    if [ "$update_screenshot" = 1 ]; then
        cp "$out" docs/screenshot-windows.png
        say "Updated docs/screenshot-windows.png"
    fi
}

stop_on_exit stop_wine
ensure_windows_packages
host_before="$(host_state)"
qt=""
# qtbase's source holds no translations; Qt's catalogues are the same files on every platform, so
# the host's (qt6-translations-l10n, of the same Qt version) join the Windows Qt.
get_qt() {
    qt="$(windows_qtbase_prefix)"
    say "Qt for Windows: %1" "$qt"
    mkdir -p "$qt/translations"
    cp -u /usr/share/qt6/translations/qtbase_*.qm "$qt/translations/"
}
step "qtbase (cached after once)" get_qt
step "cross-build" cross_build "$qt"
step "test locales" make_test_locales "$build/tests/ui/test_locales.txt" "$build/locales"
step "Wine prefix" start_wine "$qt"
step "tests under Wine" run_tests_under_wine
step "zip and installer" make_packages
version="$(project_version)"
zip="$build/dist/varnoke-$version-win64.zip"
installer="$build/dist/varnoke-$version-win64.exe"
major="${version%%.*}" minor=$((10#${version#*.}))
qt_version="$(windows_qt_version)"
qt_version="${qt_version%%+*}"
step "zip check" bash tests/packaging/windows/check_zip.sh "$zip" "$version" "$major" "$minor" \
    "$qt_version"
step "installer check" bash tests/packaging/windows/check_installer.sh "$installer" "$version" \
    "$major" "$minor" "$qt_version" "$build/installed-window.png"
step "screenshot" render_screenshot
step "host left as it was" check_host_state "$host_before"
report_stage_times "== windows: stage times (seconds)"
