#!/usr/bin/env bash
# Makes the Debian package of a build tree with CPack and checks it with check_deb.sh.
#   build_and_check_deb.sh BUILD_DIR OUT_DIR APP_ID DISPLAY_VERSION SOURCE_DIR ICON_SIZE...
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/lib.sh"

build_dir="$1" out_dir="$2" app_id="$3" version="$4" source_dir="$5"
shift 5
require_tool dpkg-deb dpkg
# CPack computes the dependencies with dpkg-shlibdeps, of the programs `file` finds.
require_tool dpkg-shlibdeps dpkg-dev
require_tool file file

rm -rf "$out_dir"
cpack --config "$build_dir/CPackConfig.cmake" -B "$out_dir" || { fail "cpack failed"; finish; }
debs=("$out_dir"/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { fail "cpack made no single .deb: ${debs[*]}"; finish; }
expect_equal "package file name" "$(basename "${debs[0]}")" "varnoke_${version}_$(dpkg --print-architecture).deb"
[ "$failures" -eq 0 ] || finish

exec bash "$here/check_deb.sh" "${debs[0]}" "$app_id" "$version" "$source_dir" "$build_dir" "$@"
