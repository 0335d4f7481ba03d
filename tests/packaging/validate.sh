#!/usr/bin/env bash
# Runs a validator from a Debian package, skipping when it is not installed.
#   validate.sh COMMAND DEBIAN-PACKAGE ARGUMENT...
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

command="$1" package="$2"
shift 2
require_tool "$command" "$package"
for argument in "$@"; do
    case "$argument" in
        /*) [ -e "$argument" ] || { echo "FAIL: $argument does not exist" >&2; exit 1; } ;;
    esac
done
exec "$command" "$@"
