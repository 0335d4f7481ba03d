#!/usr/bin/env bash
# Installs a Varnoke .deb into this machine with apt-get, checks what it put where, starts the
# installed program on the offscreen platform until its window is shown, then purges the package
# and checks that none of its files or folders are left. Changes the system: run it as root on a
# machine meant for it (the CI machine).
#   check_deb_install.sh DEB APP_ID ICON_SIZE...
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

deb="$(realpath "$1")" app_id="$2"
shift 2
sizes=("$@")

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt_install() {
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq \
        -o DPkg::Lock::Timeout=300 "$@"
}
installed() { dpkg-query -W -f='${Status}' varnoke 2>/dev/null | grep -q "install ok installed"; }

if dpkg-query -W varnoke >/dev/null 2>&1; then
    echo "Removing the varnoke package left from an earlier run"
    "${sudo[@]}" dpkg --purge varnoke
fi

# The folders the package would create: those that do not exist yet must be gone again after
# the purge; those that do belong to other packages and stay.
mapfile -t package_dirs < <(dpkg-deb --contents "$deb" | awk '$1 ~ /^d/ {print $6}' |
    sed 's|^\./|/|; s|/$||' | grep -v '^$')
new_dirs=()
for dir in "${package_dirs[@]}"; do
    [ -d "$dir" ] || new_dirs+=("$dir")
done

echo "== Installing $deb"
# apt-get pulls in the libraries it depends on; refresh the lists only when they are too old.
if ! apt_install "$deb"; then
    "${sudo[@]}" apt-get update -qq
    apt_install "$deb" || { fail "apt-get could not install $deb"; finish; }
fi
installed || { fail "dpkg does not list varnoke as installed"; finish; }
expect_equal "installed version" "$(dpkg-query -W -f='${Version}' varnoke)" "$(dpkg-deb -f "$deb" Version)"

mapfile -t package_files < <(dpkg -L varnoke | while IFS= read -r path; do
    [ -d "$path" ] || echo "$path"
done | LC_ALL=C sort)
expect_equal "files dpkg lists" "$(printf '%s\n' "${package_files[@]}")" \
    "$(expected_files /usr "$app_id" "${sizes[@]}")"
for path in "${package_files[@]}"; do
    [ -f "$path" ] || fail "$path is listed but not installed"
done

expect_equal "varnoke found on PATH at" "$(PATH=/usr/local/bin:/usr/bin:/bin command -v varnoke)" /usr/bin/varnoke
desktop="/usr/share/applications/$app_id.desktop"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || fail "the installed desktop entry does not validate"
fi
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml" ||
        fail "the installed metainfo does not validate"
fi
for size in "${sizes[@]}"; do
    icon="/usr/share/icons/hicolor/${size}x${size}/apps/$(desktop_value "$desktop" Icon).png"
    [ -f "$icon" ] || fail "the desktop entry's icon is not installed at ${size}x${size}"
done

echo "== Starting /usr/bin/varnoke until its window is shown"
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
# A clean environment, as a desktop session would start it; the program reports the first
# exposure of its window on stderr and quits when asked to.
env -i HOME="${HOME:-/root}" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="$(mktemp -d)" QT_QPA_PLATFORM=offscreen VARNOKE_QUIT_WHEN_SHOWN=1 \
    timeout --kill-after=5 60 /usr/bin/varnoke 2>"$errors"
status=$?
expect_equal "exit status of the installed program" "$status" 0
grep -qx 'varnoke: window shown' "$errors" || fail "the installed program did not show its window"
sed 's/^/    /' "$errors"

echo "== Running /usr/bin/varnoke-calc on the worked example"
expect_equal "varnoke-calc found on PATH at" \
    "$(PATH=/usr/local/bin:/usr/bin:/bin command -v varnoke-calc)" /usr/bin/varnoke-calc
corrected="$(env -i PATH=/usr/bin:/bin /usr/bin/varnoke-calc --a 22.86 --b 10.16 --freq 10 \
    --gain 100 --format csv | sed -n '2p' | cut -d, -f11)"
expect_equal "L_corrected of the worked example" "$corrected" 162.731321095759
if command -v man >/dev/null 2>&1; then
    env -i PATH=/usr/bin:/bin MANPAGER=cat man varnoke-calc 2>/dev/null | grep -q 'varnoke-calc' ||
        fail "man varnoke-calc shows no manual page"
fi

echo "== Purging the package"
"${sudo[@]}" dpkg --purge varnoke || fail "dpkg --purge failed"
installed && fail "varnoke is still installed"
dpkg-query -W varnoke >/dev/null 2>&1 && fail "dpkg still knows the varnoke package"
for path in "${package_files[@]}"; do
    [ -e "$path" ] && fail "$path is left after the purge"
done
for dir in "${new_dirs[@]}"; do
    [ -d "$dir" ] && fail "the folder $dir is left after the purge"
done

finish
