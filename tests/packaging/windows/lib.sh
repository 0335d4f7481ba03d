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

# A Qt catalogue (.qm) that holds translations: after its 16-byte signature come tagged blocks
# (a tag byte, a 4-byte big-endian length), and one of them is the messages block (tag 0x69)
# with something in it.
qm_holds_messages() {
    local file="$1" size at tag length
    size="$(stat -c %s "$file")"
    at=16
    while [ $((at + 5)) -le "$size" ]; do
        tag="$(od -A n -j "$at" -N 1 -t x1 "$file" | tr -d ' ')"
        length=$((16#$(od -A n -j $((at + 1)) -N 4 -t x1 "$file" | tr -d ' ')))
        [ "$tag" = 69 ] && [ "$length" -gt 0 ] && return 0
        at=$((at + 5 + length))
    done
    return 1
}

# check_package_documents FOLDER QT_VERSION: the readme, our licence and the third-party notices
# are in FOLDER, and the notices cover what the folder ships.
check_package_documents() {
    local folder="$1" qt_version="$2" notices="$1/THIRD-PARTY-NOTICES.txt" readme="$1/README.txt"
    [ -s "$folder/LICENSE.txt" ] || fail "no LICENSE.txt in $folder"
    grep -q "MIT License" "$folder/LICENSE.txt" 2>/dev/null || fail "LICENSE.txt is not our MIT licence"
    if [ ! -s "$readme" ]; then
        fail "no README.txt in $folder"
    else
        # Chinese and English, both saying how to start each program and where the source is.
        grep -q "启动方法" "$readme" || fail "README.txt says nothing in Chinese on starting Varnoke"
        grep -q "Starting it" "$readme" || fail "README.txt says nothing in English on starting Varnoke"
        for what in varnoke.exe varnoke-calc.exe "源代码" "Source code"; do
            grep -qF "$what" "$readme" || fail "README.txt does not mention $what"
        done
    fi
    if [ ! -s "$notices" ]; then
        fail "no THIRD-PARTY-NOTICES.txt in $folder"
        return
    fi
    grep -q "^Qt $qt_version" "$notices" || fail "the notices do not name Qt $qt_version"
    grep -q "apt-get source qt6-base=" "$notices" || fail "the notices do not say how to get Qt's source"
    grep -q -- "-DFEATURE_" "$notices" || fail "the notices do not give Qt's build options"
    # One notice for each library that is shipped or built into what is.
    local part
    for part in "GNU Lesser General Public License" "GCC Runtime Library Exception" winpthreads \
        fast_float src/3rdparty/libjpeg src/3rdparty/zlib src/3rdparty/pcre2 \
        src/3rdparty/harfbuzz-ng src/3rdparty/libpng src/3rdparty/md4c src/3rdparty/freetype \
        BLAKE2 SipHash "X Consortium"; do
        grep -qF "$part" "$notices" || fail "the notices lack $part"
    done
    local qm
    for qm in "$folder"/translations/*.qm; do
        [ -e "$qm" ] || continue
        qm_holds_messages "$qm" || fail "${qm#"$folder"/} holds no translations"
    done
}
