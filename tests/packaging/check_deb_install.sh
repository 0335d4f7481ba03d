#!/usr/bin/env bash
# Installs a Varnoke .deb with dpkg into a throwaway root (a temporary folder with a package
# database of its own), checks what it put where, starts the installed program on the offscreen
# platform until its window is shown, then purges the package and checks that none of its files
# or folders are left. The system's own packages, an installed varnoke among them, are never
# touched, and no root is needed.
#   check_deb_install.sh DEB APP_ID ICON_SIZE...
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

deb="$(realpath "$1")" app_id="$2"
shift 2
sizes=("$@")
require_tool dpkg dpkg

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers" "$root/var/log"
touch "$admin/available"

# The database knows only the packages the .deb depends on, as this system has them, so that
# dpkg checks the dependencies against what is installed here and nothing else.
mapfile -t depended < <(dpkg-deb --field "$deb" Depends | sed 's/([^)]*)//g; s/[|,]/\n/g' |
    tr -d ' ' | grep -v '^$' | sort -u)
awk -v RS= -v ORS='\n\n' -v names="${depended[*]}" '
    BEGIN { n = split(names, list, " "); for (i = 1; i <= n; i++) wanted[list[i]] = 1 }
    { match($0, /^Package: [^\n]+/); if (substr($0, 10, RLENGTH - 9) in wanted) print }' \
    /var/lib/dpkg/status >"$admin/status"
for package in "${depended[@]}"; do
    name="$(dpkg-query -W -f='${binary:Package}' "$package" 2>/dev/null)" && touch "$admin/info/$name.list"
done

throwaway_dpkg() {
    local options=(--root="$root" --log="$root/var/log/dpkg.log")
    [ "$(id -u)" -eq 0 ] || options+=(--force-not-root)
    # dpkg wants ldconfig and start-stop-daemon on the PATH, which a user's PATH may lack.
    PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin" dpkg "${options[@]}" "$@"
}
in_root() { dpkg-query --admindir="$admin" "$@"; }
system_varnoke() { dpkg-query -W -f='${Status} ${Version}\n' varnoke 2>/dev/null || echo "not installed"; }

system_before="$(system_varnoke)"

echo "== Installing $deb into the throwaway root $root"
throwaway_dpkg --install "$deb" || { fail "dpkg could not install $deb"; finish; }
expect_equal "package status" "$(in_root -W -f='${Status}' varnoke)" "install ok installed"
expect_equal "installed version" "$(in_root -W -f='${Version}' varnoke)" "$(dpkg-deb -f "$deb" Version)"

mapfile -t package_files < <(in_root -L varnoke | while IFS= read -r path; do
    [ -d "$root$path" ] || echo "$path"
done | LC_ALL=C sort)
expect_equal "files dpkg lists" "$(printf '%s\n' "${package_files[@]}")" \
    "$(expected_files /usr "$app_id" "${sizes[@]}")"
for path in "${package_files[@]}"; do
    [ -f "$root$path" ] || fail "$path is listed but not installed"
done

program="$root/usr/bin/varnoke"
[ -x "$program" ] || fail "/usr/bin/varnoke is not an executable"
desktop="$root/usr/share/applications/$app_id.desktop"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || fail "the installed desktop entry does not validate"
fi
expect_equal "program the desktop entry starts" "$(desktop_value "$desktop" Exec | cut -d' ' -f1)" varnoke
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
        fail "the installed metainfo does not validate"
fi
for size in "${sizes[@]}"; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$(desktop_value "$desktop" Icon).png"
    [ -f "$icon" ] || fail "the desktop entry's icon is not installed at ${size}x${size}"
done

echo "== Starting the installed varnoke until its window is shown"
errors="$root/varnoke.stderr"
# A clean environment, as a desktop session would start it; the program reports the first
# exposure of its window on stderr and quits when asked to.
env -i HOME="${HOME:-/root}" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="$(mktemp -d -p "$root")" QT_QPA_PLATFORM=offscreen VARNOKE_QUIT_WHEN_SHOWN=1 \
    timeout --kill-after=5 60 "$program" 2>"$errors"
status=$?
expect_equal "exit status of the installed program" "$status" 0
grep -qx 'varnoke: window shown' "$errors" || fail "the installed program did not show its window"
sed 's/^/    /' "$errors"
rm -rf "$errors" "$root"/tmp.*

echo "== Running the installed varnoke-calc on the worked example"
calc="$root/usr/bin/varnoke-calc"
[ -x "$calc" ] || fail "/usr/bin/varnoke-calc is not an executable"
corrected="$(env -i PATH=/usr/bin:/bin "$calc" --a 22.86 --b 10.16 --freq 10 --gain 100 \
    --format csv | sed -n '2p' | cut -d, -f11)"
expect_equal "L_corrected of the worked example" "$corrected" 162.731321095759
if command -v man >/dev/null 2>&1; then
    for page in varnoke varnoke-calc; do
        env -i PATH=/usr/bin:/bin MANPAGER=cat man -l "$root/usr/share/man/man1/$page.1.gz" \
            2>/dev/null | grep -q "$page" || fail "the installed manual page of $page does not show"
    done
    # The Chinese pages, as man shows them to a Chinese user.
    for page in varnoke varnoke-calc; do
        env -i PATH=/usr/bin:/bin LANG=C.UTF-8 MANPAGER=cat \
            man -l "$root/usr/share/man/zh_CN/man1/$page.1.gz" 2>/dev/null |
            grep -q "退出状态" || fail "the installed Chinese manual page of $page does not show"
    done
fi
# --version answers without a display, from the installed program too.
expect_equal "the installed varnoke --version" "$(env -i PATH=/usr/bin:/bin "$program" --version)" \
    "varnoke $(dpkg-deb --field "$deb" Version)"

echo "== Purging the package from the throwaway root"
throwaway_dpkg --purge varnoke || fail "dpkg --purge failed"
in_root -W varnoke >/dev/null 2>&1 && fail "the database still knows the varnoke package"
left="$(find "$root" -mindepth 1 -path "$root/var" -prune -o -print)"
[ -z "$left" ] || fail "left after the purge: ${left//$root/}"

expect_equal "the system's varnoke package" "$(system_varnoke)" "$system_before"
if [[ "$system_before" == "install ok installed"* ]]; then
    dpkg --verify varnoke || fail "the files of the system's varnoke package changed"
fi

finish
