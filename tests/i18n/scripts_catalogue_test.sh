#!/usr/bin/env bash
# The scripts' words to the user: every message a script says (say, say_error in scripts/lib.sh)
# has its Chinese in i18n/po/scripts.zh_CN.po with the same placeholders, and say gives it under
# a Chinese locale, in GB18030 under a GB18030 one, and the English under others.
#   scripts_catalogue_test.sh SOURCE_DIR
set -uo pipefail
# The test's own tools in UTF-8 whatever the caller's locale (grep -P refuses GB18030's); each
# call of say below names the locale it speaks under.
unset LANG LANGUAGE LC_MESSAGES LC_CTYPE
export LC_ALL=C.UTF-8
source_dir="$1"
source "$source_dir/scripts/lib.sh"
catalogue="$source_dir/i18n/po/scripts.zh_CN.po"
command -v msgfmt >/dev/null || { echo "SKIP: msgfmt (Debian: gettext) is not installed"; exit 77; }
msgfmt --check --output-file=/dev/null "$catalogue" || fail "msgfmt rejects $catalogue"

placeholders() {
    grep -o '%[0-9]' <<<"$1" | sort | tr -d '\n'
}
mapfile -t messages < <(grep -rhoP 'say(_error)? "\K(?:[^"\\]|\\.)*(?=")' "$source_dir/scripts" | sort -u)
[ "${#messages[@]}" -ge 15 ] || fail "only ${#messages[@]} messages found in the scripts"
for message in "${messages[@]}"; do
    chinese="$(LC_ALL= LC_MESSAGES= LANG=zh_CN.UTF-8 say "$message")"
    [ "$chinese" != "$message" ] || { fail "no Chinese for: $message"; continue; }
    grep -qP '[\x{4e00}-\x{9fff}]' <<<"$chinese" || fail "not Chinese: $chinese"
    [ "$(placeholders "$chinese")" = "$(placeholders "$message")" ] ||
        fail "the placeholders differ: $message / $chinese"
    [ "$(LC_ALL=C.UTF-8 say "$message")" = "$message" ] || fail "not English under C.UTF-8: $message"
done

# The arguments in their places, as given (an & and a backslash too), in the user's language.
expect_said() { # EXPECTED ENVIRONMENT... -- MESSAGE ARGUMENTS...
    local expected="$1" environment=()
    shift
    while [ "$1" != -- ]; do environment+=("$1"); shift; done
    shift
    local said
    said="$(env -i PATH="$PATH" "${environment[@]}" bash -c 'source "$0"; say "$@"' \
        "$source_dir/scripts/lib.sh" "$@")"
    [ "$said" = "$expected" ] || fail "said '$said', expected '$expected'"
}
expect_said "阶段 a&b\\c 失败。" LANG=zh_CN.UTF-8 -- "Stage %1 failed." 'a&b\c'
expect_said "阶段 x 失败。" LC_MESSAGES=zh_CN.UTF-8 LANG=en_US.UTF-8 -- "Stage %1 failed." x
expect_said "Stage x failed." LC_ALL=C LANG=zh_CN.UTF-8 -- "Stage %1 failed." x
expect_said "Stage x failed." LANG=de_DE.UTF-8 -- "Stage %1 failed." x
expect_said "a message no catalogue has: x" LANG=zh_CN.UTF-8 -- "a message no catalogue has: %1" x
# In the terminal's characters under a GB18030 locale.
if command -v iconv >/dev/null; then
    said="$(LC_ALL= LANG=zh_CN.GB18030 say "Stage %1 failed." x | od -A n -t x1 | tr -d ' \n')"
    expected="$(printf '阶段 x 失败。\n' | iconv -f UTF-8 -t GB18030 | od -A n -t x1 | tr -d ' \n')"
    [ "$said" = "$expected" ] || fail "not GB18030 under zh_CN.GB18030: $said"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all ${#messages[@]} messages of the scripts translated"
