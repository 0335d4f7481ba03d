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
for program in varnoke varnoke-calc; do
    awk -v path="./usr/bin/$program" '$1 ~ /^-/ && $6 == path {print $1}' <<<"$listing" |
        grep -qx -- '-rwxr-xr-x' || fail "/usr/bin/$program is not mode 755"
done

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
    for program in varnoke varnoke-calc; do
        binary="$work/root/usr/bin/$program"
        readelf -S "$binary" | grep -q '\.debug_info' && fail "/usr/bin/$program is not stripped"
        # A run path may only lead to folders beside the installed program.
        runpath="$(readelf -d "$binary" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')"
        IFS=: read -r -a entries <<<"$runpath"
        for entry in "${entries[@]}"; do
            [[ "$entry" == '$ORIGIN'* ]] || fail "run path of /usr/bin/$program leads outside the package: $entry"
        done
    done
    # The command-line program runs without a display, so it must not pull in Qt.
    readelf -d "$work/root/usr/bin/varnoke-calc" | grep -q 'NEEDED.*libQt' &&
        fail "/usr/bin/varnoke-calc links Qt"
fi
# Debian keeps manual pages compressed, reproducibly (no name or time in the gzip header).
for man_page in "$work"/root/usr/share/man/man1/varnoke{,-calc}.1.gz \
    "$work"/root/usr/share/man/zh_CN/man1/varnoke{,-calc}.1.gz; do
    [ -f "$man_page" ] || continue
    gzip -t "$man_page" || fail "$(basename "$man_page") is not a gzip file"
    [ "$(od -A n -j 4 -N 4 -t x1 "$man_page" | tr -d ' ')" = 00000000 ] ||
        fail "the gzip header of $(basename "$man_page") carries a time stamp"
done

finish
