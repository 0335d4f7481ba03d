#!/usr/bin/env bash
# Checks a built .deb without installing it: its control data, its file list (exactly the
# program, the desktop entry, an icon per size, the metainfo and the copyright) and that nothing
# in it refers to the source or build tree it was made from.
#   check_deb.sh DEB APP_ID DISPLAY_VERSION SOURCE_DIR BUILD_DIR ICON_SIZE...
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

deb="$1" app_id="$2" version="$3" source_dir="$4" build_dir="$5"
shift 5
sizes=("$@")
require_tool dpkg-deb dpkg

[ -f "$deb" ] || { fail "no package $deb"; finish; }

field() { dpkg-deb --field "$deb" "$1"; }
expect_equal Package "$(field Package)" varnoke
expect_equal Version "$(field Version)" "$version"
expect_equal Architecture "$(field Architecture)" "$(dpkg --print-architecture)"
expect_equal Section "$(field Section)" science
expect_equal Recommends "$(field Recommends)" "fonts-noto-cjk | fonts-wqy-microhei"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is not 'Name <address>': $(field Maintainer)"
description="$(field Description)"
[ "$(wc -l <<<"$description")" -ge 2 ] || fail "Description has no long description"
[ "$(sed -n 1p <<<"$description")" != "$(sed -n 2p <<<"$description" | sed 's/^ //')" ] ||
    fail "Description repeats its summary line"
grep -qi 'horn antenna' <<<"$description" || fail "Description does not say what the program is: $description"
# Computed by dpkg-shlibdeps from the program's libraries, not written by hand.
depends="$(field Depends)"
depended="$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")"
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -qxF "$library" <<<"$depended" || fail "Depends lacks $library: $depends"
done
# Named by us: Qt's own texts in the window come translated from it.
grep -qxF qt6-translations-l10n <<<"$depended" || fail "Depends lacks qt6-translations-l10n: $depends"

listing="$(dpkg-deb --contents "$deb")" || { fail "cannot list $deb"; finish; }
files="$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | sed 's|^\./|/|' | LC_ALL=C sort)"
expected="$(expected_files /usr "$app_id" "${sizes[@]}")"
if [ "$files" != "$expected" ]; then
    fail "package files differ from the expected list:"
    diff <(echo "$expected") <(echo "$files") >&2
fi
owners="$(awk '{print $2}' <<<"$listing" | sort -u)"
expect_equal "owner of every entry" "$owners" root/root
awk '$1 ~ /^-/ && $6 ~ /usr\/bin\/varnoke$/ {print $1}' <<<"$listing" | grep -qx -- '-rwxr-xr-x' ||
    fail "/usr/bin/varnoke is not mode 755"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dpkg-deb --extract "$deb" "$work/root" || fail "cannot unpack $deb"
dpkg-deb --control "$deb" "$work/control" || fail "cannot unpack the control data of $deb"
[ -s "$work/control/md5sums" ] || fail "no md5sums in the control data"
(cd "$work/root" && md5sum --quiet -c "$work/control/md5sums") || fail "md5sums do not match the files"

# The absolute paths of the source and build trees must not be baked into anything shipped
# (debug info, run paths, generated files). The program is stripped, so its debug info is gone.
for tree in "$source_dir" "$build_dir"; do
    leaks="$(grep -rlF -- "$tree" "$work/root" "$work/control")"
    [ -z "$leaks" ] || fail "files refer to $tree: ${leaks//$work\//}"
done
if command -v readelf >/dev/null 2>&1; then
    readelf -S "$work/root/usr/bin/varnoke" | grep -q '\.debug_info' && fail "/usr/bin/varnoke is not stripped"
    # A run path may only lead to folders beside the installed program.
    runpath="$(readelf -d "$work/root/usr/bin/varnoke" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')"
    IFS=: read -r -a entries <<<"$runpath"
    for entry in "${entries[@]}"; do
        [[ "$entry" == '$ORIGIN'* ]] || fail "run path of /usr/bin/varnoke leads outside the package: $entry"
    done
fi

finish
