# Cross-builds qtbase for 64-bit Windows from Debian's own Qt source and caches the installed
# result; source it and call windows_qtbase_prefix. The Qt source is the version of the host's
# Qt, so the host's moc, rcc and uic serve the cross build (QT_HOST_PATH).

# Only what Varnoke and its tests use: Core, Gui, Widgets, Test, the windows and offscreen
# platforms, the JPEG reader, the native style, and the ICO reader for the test that reads the
# icon file. Third-party libraries are Qt's bundled ones.
VARNOKE_QT_OPTIONS=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_dbus=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_zstd=OFF
    -DFEATURE_gif=OFF -DFEATURE_ico=ON -DFEATURE_jpeg=ON -DFEATURE_freetype=ON
    # Debian's source has no wintab header.
    -DFEATURE_tabletevent=OFF
    # 6.4.2 does not link the windows platform plugin with directwrite3 but without direct2d.
    -DFEATURE_directwrite3=OFF -DFEATURE_direct2d=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF -DFEATURE_system_md4c=OFF
    -DFEATURE_system_textmarkdownreader=OFF
)

windows_qt_version() {
    dpkg-query -W -f='${Version}' qt6-base-dev
}

# The cache folder for this Qt version, these options and this compiler.
windows_qtbase_cache_dir() {
    local key
    key="$({
        printf '%s\n' "${VARNOKE_QT_OPTIONS[@]}"
        x86_64-w64-mingw32-g++-posix --version | head -n 1
    } | sha256sum | cut -c1-12)"
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/varnoke/qtbase-$(windows_qt_version)-mingw64-$key"
}

# Fetches Debian's source of the host's Qt into DIR/qt6-base-* with an apt configuration of its
# own under DIR/apt: a deb-src entry beside each of the system's Debian deb entries, and package
# lists and caches of its own, so that the system's apt sources and lists stay as they are.
fetch_qt_source() {
    local dir="$1" apt="$1/apt" file
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        # Each stanza that offers binary packages, once more for sources.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*deb([ \n]|$)/ && !/(^|\n)Enabled: *no/ {
                 sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$file"
    done >"$apt/sources.list.d/deb-src.sources"
    { grep -E '^deb ' /etc/apt/sources.list 2>/dev/null || true; } | sed 's/^deb /deb-src /' \
        >"$apt/sources.list"
    local options=(
        -o Dir::Etc::sourcelist="$apt/sources.list"
        -o Dir::Etc::sourceparts="$apt/sources.list.d"
        -o Dir::State::Lists="$apt/lists"
        -o Dir::Cache="$apt/cache"
        # The lists are this folder's; apt's download user need not be able to reach it.
        -o APT::Sandbox::User=root
    )
    apt-get "${options[@]}" update -qq &&
        (cd "$dir" && apt-get "${options[@]}" source -qq "qt6-base=$(windows_qt_version)")
}

# Copies what Qt's source says of the third-party code in it, each qt_attribution.json with the
# licence files it names, from the source tree SRC into DIR, keeping their paths.
keep_qt_attributions() {
    local src="$1" dir="$2"
    (cd "$src" && find src -name qt_attribution.json -print0 | while IFS= read -r -d '' json; do
        mkdir -p "$dir/$(dirname "$json")"
        cp "$json" "$dir/$json"
        # "LicenseFile": "NAME", relative to the folder of the attribution file.
        sed -n 's/.*"LicenseFile": *"\([^"]*\)".*/\1/p' "$json" | while IFS= read -r licence; do
            local from
            from="$(dirname "$json")/$licence"
            [ -f "$from" ] || continue
            mkdir -p "$dir/$(dirname "$from")"
            cp "$from" "$dir/$from"
        done
    done)
}

# The folder of Qt's attribution files for the cached qtbase (see keep_qt_attributions); a
# cache made before they were kept gets them from a fresh copy of the source, without building.
windows_qt_attributions() {
    local cache dir
    cache="$(windows_qtbase_cache_dir)"
    dir="$cache/attributions"
    if [ ! -d "$dir" ]; then
        local work="$cache.attributions"
        rm -rf "$work"
        mkdir -p "$work"
        fetch_qt_source "$work" >"$work/source.log" 2>&1 || { cat "$work/source.log" >&2; return 1; }
        keep_qt_attributions "$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)" \
            "$work/kept"
        mv -T "$work/kept" "$dir" 2>/dev/null || true
        rm -rf "$work"
    fi
    echo "$dir"
}

# Builds qtbase unless the cache has it; prints the installed prefix.
windows_qtbase_prefix() {
    local cache prefix jobs
    cache="$(windows_qtbase_cache_dir)"
    prefix="$cache/prefix"
    jobs="${VARNOKE_JOBS:-$(nproc)}"
    mkdir -p "$(dirname "$cache")"
    # Two runs at once build it once.
    exec 8>"$cache.lock"
    flock 8
    if [ -f "$cache/complete" ]; then
        echo "$prefix"
        exec 8>&-
        return 0
    fi

    local work="$cache.work"
    rm -rf "$work" "$cache"
    mkdir -p "$work"
    echo "-- Fetching Debian's qt6-base $(windows_qt_version) source" >&2
    fetch_qt_source "$work" >"$work/source.log" 2>&1 || { cat "$work/source.log" >&2; return 1; }
    local src
    src="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)"
    [ -n "$src" ] || { echo "apt-get source qt6-base left no source tree" >&2; return 1; }

    echo "-- Configuring qtbase for x86_64-w64-mingw32" >&2
    cmake -S "$src" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$VARNOKE_ROOT/cmake/toolchains/x86_64-w64-mingw32.cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "${VARNOKE_QT_OPTIONS[@]}" >"$work/configure.log" 2>&1 ||
        { tail -n 60 "$work/configure.log" >&2; return 1; }
    echo "-- Building qtbase (-j$jobs)" >&2
    cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 ||
        { grep -m 20 -B 2 -A 10 'error' "$work/build.log" >&2; return 1; }
    cmake --install "$work/build" >"$work/install.log" 2>&1 ||
        { tail -n 30 "$work/install.log" >&2; return 1; }
    cp "$work/configure.log" "$cache/configure.log"
    keep_qt_attributions "$src" "$cache/attributions"
    touch "$cache/complete"
    rm -rf "$work"
    exec 8>&-
    echo "$prefix"
}
