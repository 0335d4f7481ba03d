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
        libgtest-dev googletest libfast-float-dev fonts-noto-cjk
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

# clang with LLVM's own C++ library, which stands in for macOS's here, and the GoogleTest source
# to build against it (Debian's libgtest is built for libstdc++).
ensure_libcxx_packages() {
    ensure_packages clang libc++-dev libc++abi-dev googletest libfast-float-dev cmake ninja-build
}

# Cross-building Qt and Varnoke for 64-bit Windows, running them under Wine, and packaging them.
ensure_windows_packages() {
    ensure_packages cmake ninja-build dpkg-dev qt6-base-dev qt6-base-dev-tools googletest \
        libfast-float-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
        binutils-mingw-w64-x86-64 wine64 nsis zip unzip xvfb xauth x11-utils openbox xdotool xclip \
        imagemagick fonts-noto-cjk fonts-dejavu-core
}
