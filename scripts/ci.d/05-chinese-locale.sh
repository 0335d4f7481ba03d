#!/usr/bin/env bash
# The default build's suite once more as a Chinese user runs it, under LANG=zh_CN.UTF-8, and its
# programs', messages' and documents' tests under zh_CN.GB18030 (locales compiled into the build
# tree, never into the system): a test that checks a message, or types a number, without setting
# the locale it expects fails here rather than on a Chinese contributor's machine.
# Tests in: build/default
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
cd "$VARNOKE_ROOT"

ensure_build_packages
stop_after_packages
cmake --preset default >/dev/null
cmake --build --preset default
locales="$VARNOKE_ROOT/build/default/locales-zh_CN"
bash tests/cli/make_locales.sh "$locales" zh_CN zh_CN.GB18030
unset LC_ALL LC_MESSAGES LC_NUMERIC LC_CTYPE LANGUAGE
export QT_QPA_PLATFORM=offscreen LOCPATH="$locales"
# Three tests that check numbers and files and print no message of ours are left out: the
# analysis against mpmath, openEMS reading the exported script, and the Python package builds
# (a third of the suite's time on two cores).
leave_out='^(horn_against_mpmath|cli_export_openems|python_test_packaging_.*)$'
LANG=zh_CN.UTF-8 ctest --preset default --output-on-failure -E "$leave_out"
# Then the tests of the programs, the messages and the documents once more in a GB18030
# terminal, whose characters reach the tests' own tools too.
LANG=zh_CN.GB18030 ctest --preset default --output-on-failure -E "$leave_out" \
    -L '^(cli|i18n|app|docs|python|packaging)$'
