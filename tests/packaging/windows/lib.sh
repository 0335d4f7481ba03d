# Helpers for the checks of the Windows packages under Wine; source it after ../lib.sh.

windows_scripts="$(realpath "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/windows")"
source "$windows_scripts/wine.sh" # windows_path
runner="$windows_scripts/wine-run.sh"
system32="$WINEPREFIX/drive_c/windows/system32"

# The DLL names a PE file imports.
imports_of() {
    x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'
}

# Every DLL imported by a program or DLL in FOLDER (plugins in its subfolders included) is in
# FOLDER or is Windows' own (in Wine's system32, or an API set); every DLL in FOLDER itself is
# imported by something.
check_import_closure() {
    local folder="$1" file name lower
    declare -A shipped=() imported=()
    for file in "$folder"/*.dll; do
        [ -e "$file" ] || continue
        name="$(basename "$file")"
        shipped["${name,,}"]="$name"
    done
    while IFS= read -r -d '' file; do
        while IFS= read -r name; do
            lower="${name,,}"
            imported["$lower"]=1
            [ -n "${shipped[$lower]:-}" ] && continue
            # API sets: names that Windows' loader maps onto its own DLLs.
            [[ "$lower" == api-ms-* || "$lower" == ext-ms-* ]] && continue
            [ -n "$(find "$system32" -maxdepth 1 -iname "$name" -print -quit)" ] && continue
            fail "${file#"$folder"/} imports $name, which is neither shipped nor part of Windows"
        done <<<"$(imports_of "$file")"
    done < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
    for lower in "${!shipped[@]}"; do
        [ -n "${imported[$lower]:-}" ] ||
            fail "${shipped[$lower]} is shipped but nothing imports it"
    done
    echo "Shipped DLLs: ${shipped[*]}"
}

# start_until_shown WINDOWS_PATH WHAT: starts the program as a user would (no Qt settings, no
# build folders on the DLL path) until it reports its window shown.
start_until_shown() {
    local program="$1" what="$2" errors
    errors="$(env -u WINEPATH -u QT_QPA_PLATFORM -u QT_QPA_FONTDIR VARNOKE_QUIT_WHEN_SHOWN=1 \
        timeout 120 "$runner" "$program" 2>&1 >/dev/null)"
    local status=$?
    [ "$status" -eq 0 ] || fail "$what exited with status $status: $errors"
    grep -q "varnoke: window shown" <<<"$errors" || fail "$what never showed its window: $errors"
}
