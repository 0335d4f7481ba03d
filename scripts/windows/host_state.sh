# What of the host the Windows build must leave as it found it: apt's sources, the desktop menus
# that Wine's menu builder would write to, and the system's compiled locales. Source it and
# compare host_state before and after (check_host_state).

# One line per file: its path and checksum, or "missing" for a place that does not exist.
fingerprint_of() {
    local place
    for place in "$@"; do
        if [ ! -e "$place" ]; then
            echo "missing $place"
            continue
        fi
        find "$place" -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum
    done
}

host_state() {
    local data="${XDG_DATA_HOME:-$HOME/.local/share}" config="${XDG_CONFIG_HOME:-$HOME/.config}"
    fingerprint_of /etc/apt/sources.list /etc/apt/sources.list.d
    fingerprint_of "$data/applications" "$data/desktop-directories" "$data/icons" "$data/mime" \
        "$config/menus"
    fingerprint_of /usr/lib/locale /etc/locale.gen
}

# check_host_state BEFORE: fails with the differences when the host is no longer as BEFORE.
check_host_state() {
    local now
    now="$(host_state)"
    [ "$now" = "$1" ] && { echo "apt's sources, the desktop menus and the locales are as they were"; return 0; }
    echo "FAIL: the Windows build changed the host:" >&2
    diff <(echo "$1") <(echo "$now") >&2
    return 1
}
