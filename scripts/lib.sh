# Shared helpers for the build and test scripts; source it, do not run it.

VARNOKE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Runs a command as root: directly when we are root, through sudo otherwise.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# Installs whichever of the named Debian packages are missing, and nothing else.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing missing packages: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and testing the program needs on Debian or Ubuntu.
ensure_build_packages() {
    ensure_packages build-essential cmake ninja-build pkgconf git \
        qt6-base-dev qt6-base-dev-tools libgl-dev \
        libgtest-dev googletest libfast-float-dev fonts-noto-cjk qt6-translations-l10n
    # The accessibility test drives the program through the AT-SPI bus under Xvfb.
    ensure_packages xvfb dbus at-spi2-core python3-pyatspi
}

# clang with its sanitizer and libFuzzer runtimes, and llvm-symbolizer for reports with file and
# line. Older releases ship the runtimes in clang itself and have no separate package.
ensure_clang_packages() {
    ensure_packages clang llvm
    local major
    major="$(clang++ -dumpversion | cut -d. -f1)"
    local runtime="libclang-rt-$major-dev"
    if ! apt-cache show "$runtime" >/dev/null 2>&1; then
        # The package lists may never have been fetched on this machine.
        as_root apt-get update -qq
    fi
    if apt-cache show "$runtime" >/dev/null 2>&1; then
        ensure_packages "$runtime"
    fi
}

# Starts an X server on a free display (it picks the number and tells us through a pipe) and
# exports DISPLAY for it; VARNOKE_XVFB_PID is its process, for the caller to stop on exit.
start_xvfb() {
    local fifo_dir display
    fifo_dir="$(mktemp -d)"
    mkfifo "$fifo_dir/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo_dir/display" \
        2>"$fifo_dir/xvfb.log" &
    VARNOKE_XVFB_PID=$!
    if ! read -r -t 20 display <"$fifo_dir/display"; then
        cat "$fifo_dir/xvfb.log" >&2
        rm -rf "$fifo_dir"
        return 1
    fi
    rm -rf "$fifo_dir"
    export DISPLAY=":$display"
}

# Stops the X server start_xvfb started, if any.
stop_xvfb() {
    if [ -n "${VARNOKE_XVFB_PID:-}" ]; then
        kill "$VARNOKE_XVFB_PID" 2>/dev/null && wait "$VARNOKE_XVFB_PID" 2>/dev/null
    fi
    return 0
}
