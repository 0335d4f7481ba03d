# Shared helpers for the build and test scripts; source it, do not run it.

VARNOKE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The scripts' words to the user come from a catalogue beside the programs' one,
# i18n/po/scripts.zh_CN.po, in Chinese under a Chinese locale as the programs choose it (the
# first of LC_ALL, LC_MESSAGES and LANG that is set), in English otherwise, and in the
# terminal's characters: GB18030 under a GB18030, GBK or GB2312 locale.
#   say MESSAGE [ARGUMENT]...        on standard output, %1, %2, ... replaced by the arguments
#   say_error MESSAGE [ARGUMENT]...  the same on standard error
# MESSAGE is the catalogue's msgid, written out in the call so that the catalogue's test finds it.
script_message_language() {
    local name="${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}"
    name="${name%%[_.@-]*}"
    name="${name,,}"
    case "$name" in c | posix) name="" ;; esac
    echo "$name"
}
translated() { # MESSAGE [ARGUMENT]...
    local text="$1" catalogue="$VARNOKE_ROOT/i18n/po/scripts.zh_CN.po" found n=1 argument
    shift
    if [ "$(script_message_language)" = zh ] && [ -f "$catalogue" ]; then
        # A .po entry's msgid and msgstr, each in quoted pieces with C escapes.
        found="$(VARNOKE_MSGID="$text" LC_ALL=C awk '
            function unquote(line) {
                sub(/^[^"]*"/, "", line); sub(/"[ \t]*$/, "", line)
                gsub(/\\\\/, "\001", line); gsub(/\\"/, "\"", line); gsub(/\\n/, "\n", line)
                gsub(/\001/, "\\", line)
                return line
            }
            function finish() {
                if (!found && id == ENVIRON["VARNOKE_MSGID"] && str != "") { found = 1; print str; exit }
            }
            /^msgid / { finish(); id = unquote($0); str = ""; field = "id"; next }
            /^msgstr / { str = unquote($0); field = "str"; next }
            /^"/ { if (field == "id") id = id unquote($0); else if (field == "str") str = str unquote($0); next }
            { finish(); field = "" }
            END { finish() }' "$catalogue")"
        [ -z "$found" ] || text="$found"
    fi
    for argument in "$@"; do
        text="${text//"%$n"/"$argument"}"
        n=$((n + 1))
    done
    local charset="${LC_ALL:-${LC_CTYPE:-${LANG:-}}}"
    charset="${charset#*.}"
    case "${charset,,}" in
    gb18030 | gbk | gb2312 | euccn | euc-cn)
        printf '%s\n' "$text" | iconv -f UTF-8 -t GB18030 2>/dev/null || printf '%s\n' "$text"
        ;;
    *) printf '%s\n' "$text" ;;
    esac
}
say() {
    translated "$@"
}
say_error() {
    translated "$@" >&2
}

# Runs a command as root: directly when we are root, through sudo otherwise, and says so first,
# since it is the one step of the scripts that changes the system.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
        return
    fi
    if ! command -v sudo >/dev/null 2>&1; then
        say_error "This step needs root, and sudo is not installed: %1" "$*"
        say_error "Run it as root, or install sudo and give yourself the right to use it."
        return 1
    fi
    say_error "This step needs root; running it through sudo: %1" "$*"
    sudo "$@"
}

package_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# Installs whichever of the named Debian packages are missing, and nothing else; needs no root
# when all are there. One question to dpkg for all of them: a stage asks for dozens.
ensure_packages() {
    local missing=() installed
    local pkg
    installed=" $(dpkg-query -W -f='${Package}:${Status}\n' "$@" 2>/dev/null |
        sed -n 's/^\([^:]*\):install ok installed$/\1/p' | tr '\n' ' ')"
    for pkg in "$@"; do
        [[ "$installed" == *" $pkg "* ]] || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    say "Installing the missing packages %1, which needs root" "${missing[*]}"
    as_root apt-get update -qq || return 1
    as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and testing the program needs on Debian or Ubuntu. The varnoke-calc tests make
# the locales they run under from the locale sources (locales) and format its manual page
# (groff-base); MPFR is the reference of the decibel test, mpmath that of the horn's analysis;
# --locale reads CLDR through ICU.
ensure_build_packages() {
    ensure_packages build-essential cmake ninja-build pkgconf \
        qt6-base-dev qt6-base-dev-tools libgl-dev \
        libgtest-dev googletest libfast-float-dev fonts-noto-cjk qt6-translations-l10n \
        locales groff-base libmpfr-dev libicu-dev python3-mpmath python3-pytest gettext
    # The accessibility test drives the program through the AT-SPI bus under Xvfb, which
    # start_xvfb checks with xdpyinfo.
    ensure_packages xvfb x11-utils dbus at-spi2-core python3-pyatspi
    ensure_python_packages
}

# The Python module's build and tests: pybind11 and Python's headers to build it, NumPy, pytest,
# and what builds wheels offline and installs them into throwaway environments (setuptools,
# wheel, build, venv); matplotlib for the plot the Python page's example draws.
ensure_python_packages() {
    ensure_packages pybind11-dev python3-pybind11 python3-dev python3-numpy python3-pytest \
        python3-setuptools python3-wheel python3-build python3-venv python3-matplotlib
}

# The window managers the title-bar test runs the window under (icewm honours a window's Motif
# hints, openbox does not), and the tools it looks at the window with.
ensure_window_manager_test_packages() {
    ensure_packages xvfb icewm openbox wmctrl xdotool x11-utils
}

# The programs that read back what varnoke-calc --export writes: admesh for the STL, openEMS
# (its Python modules, run by /usr/bin/python3) for the simulation script's dry run.
ensure_export_check_packages() {
    ensure_packages admesh openems python3-openems python3-numpy python3-h5py
}

# The validators and tools the packaging checks run: the desktop entry, the metainfo, the Windows
# resource script (mingw's windres, which preprocesses with cpp), the macOS property list, and
# CPack's dependency scan (dpkg-shlibdeps on the programs `file` finds).
ensure_packaging_check_packages() {
    ensure_packages desktop-file-utils appstream binutils-mingw-w64-x86-64 cpp libxml2-utils \
        dpkg-dev file
}

# clang with its sanitizer and libFuzzer runtimes, and llvm-symbolizer for reports with file and
# line. Older releases ship the runtimes in clang itself and have no separate package.
ensure_clang_packages() {
    ensure_packages clang llvm
    local major
    major="$(clang++ -dumpversion | cut -d. -f1)"
    local runtime="libclang-rt-$major-dev"
    if ! apt-cache show "$runtime" >/dev/null 2>&1 && ! apt_lists_fetched; then
        as_root apt-get update -qq
    fi
    if apt-cache show "$runtime" >/dev/null 2>&1; then
        ensure_packages "$runtime"
    fi
}

# Starts an X server of our own on a free display, with a screen of WIDTHxHEIGHT (1280x1024 by
# default), and exports DISPLAY and XAUTHORITY for it; VARNOKE_XVFB_PID is its process, for the
# caller to stop with stop_xvfb on exit.
#
# An X server resets when its last client leaves, and drops every connection it has not yet
# set up: a client that connects as another one leaves (the accessibility bus launcher sets a
# root-window property and goes) failed at once, one suite run in four on a busy machine. So it
# never resets (-noreset). And Xvfb picks its number itself (-displayfd) and holds it by its
# abstract socket, but leaves no lock file and frees the number the moment it stops, so a late
# client of the server that had it before could come to ours: it lets in only clients that hold
# the cookie made for it (-auth), and is handed out once such a client got in, ours and ready.
#
# The server is bound to the shell that calls this: it is sent TERM when that shell ends, however
# it ends, killed outright too, where no trap of the shell's runs. So call it from the script's
# own shell, never from a subshell, which would take the server with it when it ends.
start_xvfb() { # [WIDTHxHEIGHT]
    local size="${1:-1280x1024}" dir display bound=()
    if ! command -v xdpyinfo >/dev/null 2>&1; then
        echo "start_xvfb needs xdpyinfo (Debian package x11-utils)" >&2
        return 1
    fi
    command -v setpriv >/dev/null 2>&1 && bound=(setpriv --pdeathsig TERM --)
    dir="$(mktemp -d)"
    mkfifo "$dir/display"
    write_xauthority "$dir/xauthority"
    "${bound[@]}" Xvfb -displayfd 3 -auth "$dir/xauthority" -noreset -nolisten tcp \
        -screen 0 "${size}x24" 3>"$dir/display" 2>"$dir/xvfb.log" &
    VARNOKE_XVFB_PID=$!
    VARNOKE_XVFB_DIR="$dir"
    if ! read -r -t 20 display <"$dir/display"; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        stop_xvfb
        return 1
    fi
    export DISPLAY=":$display" XAUTHORITY="$dir/xauthority"
    if ! xdpyinfo >/dev/null 2>&1; then
        echo "the X server on $DISPLAY does not let in a client with its cookie:" >&2
        cat "$dir/xvfb.log" >&2
        stop_xvfb
        return 1
    fi
}

# An authority file with one MIT-MAGIC-COOKIE-1 of 16 random bytes for any display (the
# family 0xffff with an empty address and number), written without xauth.
write_xauthority() { # FILE
    local name=MIT-MAGIC-COOKIE-1
    (
        umask 077
        {
            printf '\377\377\0\0\0\0\0\022%s\0\020' "$name"
            head -c 16 /dev/urandom
        } >"$1"
    )
}

# Stops the X server start_xvfb started, if any, and removes its cookie.
stop_xvfb() {
    if [ -n "${VARNOKE_XVFB_PID:-}" ]; then
        kill "$VARNOKE_XVFB_PID" 2>/dev/null && wait "$VARNOKE_XVFB_PID" 2>/dev/null
    fi
    if [ -n "${VARNOKE_XVFB_DIR:-}" ]; then
        rm -rf "$VARNOKE_XVFB_DIR"
    fi
    VARNOKE_XVFB_PID="" VARNOKE_XVFB_DIR=""
    return 0
}

# For a script that starts servers and programs: COMMAND runs when it exits, however it exits,
# so that what it started stops with it. Bash runs the EXIT trap at once when TERM or HUP ends
# it, even during a command in the foreground; a trap of their own would wait for that command
# to end, so they get none. INT ends a shell only once its command in the foreground has, and
# leaves it running on if that command did not die of it: the trap makes it end the script. A
# command that runs long is best run with run_stoppable, which the traps do not wait for.
stop_on_exit() { # COMMAND
    trap "$1" EXIT
    trap 'exit 130' INT
}

# Runs COMMAND... in a process group of its own and returns its status; stop_stoppable, from the
# exit trap, stops that group if the script is stopped meanwhile. Waiting on it in the
# background lets the traps run at once. Its standard input is /dev/null.
VARNOKE_STOPPABLE=""
run_stoppable() { # COMMAND...
    local status=0
    # A background job of a shell without job control leads no group, so setsid makes one
    # without a fork: the group's ID is the job's.
    setsid "$@" &
    VARNOKE_STOPPABLE=$!
    wait "$VARNOKE_STOPPABLE" || status=$?
    VARNOKE_STOPPABLE=""
    return "$status"
}

stop_stoppable() {
    if [ -n "${VARNOKE_STOPPABLE:-}" ]; then
        kill -TERM -- "-$VARNOKE_STOPPABLE" 2>/dev/null
        wait "$VARNOKE_STOPPABLE" 2>/dev/null
    fi
    VARNOKE_STOPPABLE=""
    return 0
}

# A stage calls this once it has installed what it needs: run with VARNOKE_STAGE_PACKAGES_ONLY=1
# it stops there. scripts/test.sh so installs every quick stage's packages one stage after
# another, in the foreground (apt-get takes one install at a time, and sudo may ask for a
# password), before it runs the stages side by side.
stop_after_packages() {
    if [ "${VARNOKE_STAGE_PACKAGES_ONLY:-0}" = 1 ]; then
        exit 0
    fi
}

# with_build_lock FOLDER COMMAND...: runs the command holding the lock of a build folder, so that
# stages that build in the same folder take turns when they run side by side (scripts/test.sh
# runs the quick ones so).
with_build_lock() {
    local folder="$1"
    shift
    mkdir -p "$folder" || return 1
    (
        flock 9 || exit 1
        "$@"
    ) 9>"$folder/.build-lock"
}

# Whether this machine has package lists at all (a fresh container image has none).
apt_lists_fetched() {
    compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null
}

# clang with LLVM's own C++ library, which stands in for macOS's here, and the GoogleTest source
# to build against it (Debian's libgtest is built for libstdc++).
ensure_libcxx_packages() {
    ensure_packages clang libc++-dev libc++abi-dev googletest libfast-float-dev cmake ninja-build \
        libicu-dev pkgconf python3-mpmath python3-pytest
}

# Cross-building Qt and Varnoke for 64-bit Windows, running them under Wine, and packaging them.
ensure_windows_packages() {
    ensure_packages cmake ninja-build dpkg-dev qt6-base-dev qt6-base-dev-tools googletest \
        libfast-float-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
        binutils-mingw-w64-x86-64 wine64 nsis zip unzip xvfb xauth x11-utils openbox xdotool xclip \
        imagemagick fonts-noto-cjk fonts-dejavu-core qt6-translations-l10n locales
}

# The project's one version, from VERSION: 1.00. Fails, printing nothing on standard output,
# when the file does not hold one version with two decimals.
project_version() {
    local version
    version="$(cat "$VARNOKE_ROOT/VERSION")" || return 1
    if ! [[ "$version" =~ ^[0-9]+\.[0-9][0-9]$ ]]; then
        echo "VERSION must hold one version with two decimals (1.00), not \"$version\"" >&2
        return 1
    fi
    echo "$version"
}

# fail MESSAGE...: reports one failed check and counts it in $failures; the caller ends with a
# failure when any was reported.
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The stage timer: microseconds prints a point in time, seconds_since START the seconds since
# then with one decimal, add_stage_time NAME START [NOTE] adds a stage's line to stage_times, and
# timed NAME COMMAND... runs a command and adds its line when it succeeds (under set -e a failing
# command ends the script there, as it would untimed). report_stage_times prints the lines.
stage_times=()
microseconds() {
    local now="$EPOCHREALTIME"
    echo "${now//[!0-9]/}" # whatever the locale's decimal separator
}
seconds_since() { # START_MICROSECONDS
    local elapsed=$(($(microseconds) - $1))
    printf '%d.%d' $((elapsed / 1000000)) $((elapsed % 1000000 / 100000))
}
add_stage_time() { # NAME START_MICROSECONDS [NOTE]
    stage_times+=("$(printf '%-28s %7s%s' "$1" "$(seconds_since "$2")" "${3:+  $3}")")
}
timed() { # NAME COMMAND...
    local name="$1" start
    start="$(microseconds)"
    shift
    "$@"
    add_stage_time "$name" "$start"
}
report_stage_times() { # [TITLE]
    if [ -n "${1:-}" ]; then
        echo "$1"
    else
        say "Stage times (seconds):"
    fi
    printf '  %s\n' "${stage_times[@]}"
}

# Debian's Emscripten, for the web page. Its packages come with the compiler's own system
# libraries built, and its tools run on node.
ensure_web_packages() {
    ensure_packages emscripten cmake ninja-build libfast-float-dev
}

# The browsers the page is tested in, fonts with Chinese glyphs for them, and npm for the
# packages that drive them (any npm will do: NodeSource's node brings its own).
ensure_web_test_packages() {
    ensure_web_packages
    ensure_packages chromium firefox-esr fonts-noto-cjk
    command -v npm >/dev/null 2>&1 || ensure_packages npm
}

# Whether everything the web tests need is installed, so that a quick run can take them on.
web_test_tools_present() {
    local tool
    for tool in emcc chromium firefox-esr npm; do
        command -v "$tool" >/dev/null 2>&1 || return 1
    done
}

# Debian's Emscripten finds its node packages (acorn) only through NODE_PATH.
use_debian_node_modules() {
    export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
}

# Installs the npm packages web/tests/package-lock.json pins into build/web/node, again only when
# the lock changed, and prints that folder. Their downloads are kept in the user's cache
# (XDG_CACHE_HOME, ~/.cache by default), beside Qt's Windows build.
install_page_test_modules() {
    local modules="$VARNOKE_ROOT/build/web/node"
    mkdir -p "$modules"
    if ! cmp -s "$VARNOKE_ROOT/web/tests/package-lock.json" "$modules/package-lock.json"; then
        cp "$VARNOKE_ROOT/web/tests/package.json" "$VARNOKE_ROOT/web/tests/package-lock.json" \
            "$modules/"
        (cd "$modules" && npm ci --no-audit --no-fund --cache "${XDG_CACHE_HOME:-$HOME/.cache}/varnoke/npm") >&2
    fi
    echo "$modules"
}
