#!/usr/bin/env bash
# Every message an edition translates has its translation in the Chinese catalogue, with the
# same placeholders: the messages found by xgettext (tr and N_) in the sources of every folder
# that speaks through the catalogue, the horn library's refusals among them. No message can
# escape it: the program's errors and writeMessage take only what tr makes, and tr takes only a
# text fixed at compile time. (The help, read from its own file, is checked by the program's
# tests in both languages.)
#   catalogue_test.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
source_dir="$1"
for tool in xgettext msgcmp msgfmt; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool (Debian: gettext) is not installed"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# With its header, which names UTF-8: without one xgettext writes ASCII and drops the ° of a
# message.
xgettext --language=C++ --from-code=UTF-8 --keyword=tr --keyword=N_ \
    --output="$work/messages.pot" \
    $(cd "$source_dir" && find i18n horn tables cli web python/src -name '*.cpp' -o -name '*.h' | sort |
      sed "s|^|$source_dir/|")
# The Python package's own messages, which it translates through _message.
xgettext --language=Python --from-code=UTF-8 --keyword=_message --omit-header --join-existing \
    --output="$work/messages.pot" "$source_dir"/python/src/varnoke/*.py
count="$(( $(grep -c '^msgid ' "$work/messages.pot") - 1 ))" # the header's empty msgid
[ "$count" -ge 25 ] || { echo "FAIL: only $count messages found in the sources"; exit 1; }

catalogue="$source_dir/i18n/po/zh_CN.po"
# Untranslated entries count as missing; the placeholders (qt-format) must agree.
msgcmp "$catalogue" "$work/messages.pot"
msgfmt --check --output-file=/dev/null "$catalogue"
untranslated="$(msgattrib --untranslated --no-obsolete "$catalogue" | grep -c '^msgid ' || true)"
[ "$untranslated" -eq 0 ] || { echo "FAIL: $untranslated untranslated messages"; exit 1; }
echo "all $count messages translated"
