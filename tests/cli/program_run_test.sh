#!/usr/bin/env bash
# Runs the built varnoke-calc as a user would: real files and pipes, exit statuses, a full
# disk, and the user's locale, which must change nothing unless --locale asks for it.
#   program_run_test.sh PROGRAM LOCALE_DIR
set -uo pipefail
program="$1" locales="$2"
# Under AddressSanitizer: full stacks through glibc, so that scripts/lsan.supp can name it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
# fail (scripts/lib.sh) counts the failed checks in $failures.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The messages checked below are the English ones, whatever the caller's locale; a check of
# another language names its locale. LANGUAGE would pick the C library's translations.
unset LANG LANGUAGE LC_MESSAGES LC_NUMERIC
export LC_ALL=C.UTF-8

# run STATUS [ENV=VALUE...] -- ARGUMENTS...: runs the program with its output in $work/out and
# $work/err, and checks the exit status.
run() {
    local expected="$1"
    shift
    local environment=()
    while [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    shift
    env "${environment[@]}" "$program" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    [ "$status" -eq "$expected" ] ||
        fail "status $status, expected $expected: $* ($(head -c 300 "$work/err"))"
}
expect_out() {
    [ "$(cat "$work/out")" = "$1" ] || fail "$2: stdout was: $(head -c 500 "$work/out")"
}
expect_err() {
    grep -qF -- "$1" "$work/err" || fail "stderr lacks '$1': $(head -c 500 "$work/err")"
}

example=(--a 22.86 --b 10.16 --freq 10 --gain 100)
worked="A           135 mm
B           104.022840396592 mm
RH          202.5 mm
RE          180.345855402915 mm
L           168.21 mm
RH/RE       1.08627103856706
L_corrected 162.731321095759 mm"

run 0 -- "${example[@]}"
expect_out "$worked" "the worked example"
[ -s "$work/err" ] && fail "stderr not empty for the worked example"

# A standard guide by name gives the worked example's digits; an unknown one is a usage error.
run 0 -- --waveguide WR-90 --freq 10 --gain 100
expect_out "$worked" "--waveguide WR-90"
run 1 -- --waveguide WR-91 --freq 10 --gain 100
expect_err "no waveguide is named 'WR-91'; the nearest known: WR-90 and WR-112"

# The template speaks the user's language, as the messages do, unless --lang names one.
template=("${example[@]}" --export svg --output -)
run 0 LC_ALL= LC_MESSAGES= LANG=zh_CN.UTF-8 -- "${template[@]}"
grep -qF "校验尺：按 100 %（实际大小）打印时为 100 mm" "$work/out" || fail "no Chinese labels under LANG=zh_CN"
grep -qF "check bar: 100 mm" "$work/out" && fail "English labels under LANG=zh_CN"
run 0 LC_ALL= LC_MESSAGES=zh_CN.UTF-8 LANG=en_US.UTF-8 -- "${template[@]}"
grep -qF "校验尺" "$work/out" || fail "no Chinese labels under LC_MESSAGES=zh_CN"
run 0 LC_ALL= LC_MESSAGES= LANG=zh_CN.UTF-8 -- "${template[@]}" --lang en
grep -qF "check bar: 100 mm when printed at 100 % (actual size)" "$work/out" || fail "--lang en under LANG=zh_CN"
run 0 LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8 -- "${template[@]}"
grep -qF "校验尺" "$work/out" && fail "Chinese labels under LANG=en_US"

# Each exit status from the real process, with the program's name on standard error.
run 1 -- --a 22.86
expect_err "varnoke-calc: missing --b"
run 2 -- --a 22.86 --b 10.16 --freq 10GHz --gain 100
expect_err "varnoke-calc: freq: '10GHz' is not a number"
run 3 -- --a 22.86 --b 10.16 --freq 10 --gain 0
expect_err "varnoke-calc: stopped after 1 of 7 results: zero_gain"
run 0 -- --help
grep -q '^Usage: varnoke-calc' "$work/out" || fail "--help does not start with the usage"
run 0 -- --version
expect_out "varnoke-calc 1.00" "--version"

# Files and standard input, CRLF and a byte-order mark; a directory and a missing file.
printf '\xEF\xBB\xBFa,b,freq,gain\r\n22.86,10.16,10,100\r\n' >"$work/in.csv"
run 0 -- --input "$work/in.csv" --format csv
from_file="$(cat "$work/out")"
env "$program" --input - --format csv <"$work/in.csv" >"$work/out" 2>"$work/err" ||
    fail "reading standard input failed"
expect_out "$from_file" "standard input and the file agree"
run 1 -- --input "$work"
expect_err "cannot read '$work': Is a directory"
run 1 -- --input "$work/missing.csv"
expect_err "cannot read '$work/missing.csv': No such file or directory"
if [ -w /dev/full ]; then
    "$program" "${example[@]}" >/dev/full 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] || fail "writing to a full disk gave status $status"
    expect_err "cannot write standard output: No space left on device"
fi

# In Chinese: the program's words from its catalogue, the system's reasons in the C library's
# own translation (the one cat gives under the same locale), spaced as Chinese is.
if [ -d "$locales/zh_CN.UTF-8" ]; then
    chinese=(LOCPATH="$locales" LC_ALL= LC_MESSAGES= LANG=zh_CN.UTF-8)
    system_reason() { # FILE: what cat says of reading it, after its own words
        env "${chinese[@]}" cat "$1" 2>&1 >/dev/null | sed 's/.*: //'
    }
    directory="$(system_reason "$work")"
    missing="$(system_reason "$work/missing.csv")"
    [ "$directory" != "Is a directory" ] || fail "the C library has no Chinese in $locales"
    run 1 "${chinese[@]}" -- --input "$work"
    expect_err "varnoke-calc: 无法读取 '$work'：$directory"
    run 1 "${chinese[@]}" -- --input "$work/missing.csv"
    expect_err "varnoke-calc: 无法读取 '$work/missing.csv'：$missing"
    if [ -w /dev/full ]; then
        full="$(env "${chinese[@]}" cat "$work/in.csv" 2>&1 >/dev/full | sed 's/.*: //')"
        env "${chinese[@]}" "$program" "${example[@]}" >/dev/full 2>"$work/err"
        expect_err "varnoke-calc: 无法写入标准输出：$full"
    fi
    run 1 "${chinese[@]}" -- --waveguide WR-91 --freq 10 --gain 100
    expect_err "最接近的已知波导：WR-90 和 WR-112"
    run 2 "${chinese[@]}" -- --a 22.86 --b 10.16 --freq 10GHz --gain 100
    expect_err "varnoke-calc: freq：'10GHz' 不是有效数值"
    printf 'a,b,freq,gain,名称\n22.86,10.16,10,100,喇叭\n' | iconv -f UTF-8 -t GB18030 >"$work/gbk.csv"
    env "${chinese[@]}" "$program" --input - <"$work/gbk.csv" >"$work/out" 2>"$work/err"
    expect_err "varnoke-calc: 提示：标准输入不是 UTF-8 文本；按 GB18030 读取"
else
    echo "SKIPPED: the zh_CN.UTF-8 locale was not made in $locales" >&2
fi

# A GB18030 terminal gets the help, the diagnostics and text output in GB18030, as does one
# under zh_CN alone (GB2312 in glibc, made here or not); CSV, JSON and the exports keep their
# bytes.
for gb in zh_CN.GB18030 zh_CN; do
    [ "$gb" = zh_CN ] || [ -d "$locales/$gb" ] || { echo "SKIPPED: no $gb in $locales" >&2; continue; }
    gb_env=(LOCPATH="$locales" LC_ALL= LC_MESSAGES= LC_CTYPE= LANG="$gb")
    utf8_env=(LOCPATH="$locales" LC_ALL= LC_MESSAGES= LC_CTYPE= LANG=zh_CN.UTF-8)
    for arguments in "--help" "--a 22.86" "--a 22.86 --b 10.16 --freq 9:10:1 --gain 100" \
        "--a 22.86 --b 10.16 --freq 10 --gain 100 --analyze"; do
        read -ra given <<<"$arguments"
        env "${utf8_env[@]}" "$program" "${given[@]}" >"$work/utf8.out" 2>"$work/utf8.err"
        env "${gb_env[@]}" "$program" "${given[@]}" >"$work/gb.out" 2>"$work/gb.err"
        for stream in out err; do
            iconv -f UTF-8 -t GB18030 "$work/utf8.$stream" | cmp -s - "$work/gb.$stream" ||
                fail "$gb: the $stream of '$arguments' is not the UTF-8 one in GB18030"
        done
    done
    grep -qP '[\x{4e00}-\x{9fff}]' "$work/utf8.out" || fail "no Chinese to convert in the analysis"
    for arguments in "--format csv" "--format json" "--export svg --output -"; do
        read -ra given <<<"$arguments"
        env "${utf8_env[@]}" "$program" "${example[@]}" "${given[@]}" >"$work/utf8.out"
        env "${gb_env[@]}" "$program" "${example[@]}" "${given[@]}" >"$work/gb.out"
        cmp -s "$work/utf8.out" "$work/gb.out" || fail "$gb: '$arguments' is not kept in UTF-8"
    done
done

# The user's locale changes nothing without --locale.
if [ -d "$locales/de_DE.UTF-8" ]; then
    german=(LOCPATH="$locales" LC_ALL=de_DE.UTF-8)
    sweep=(--a 22.86 --b 10.16 --freq 9.5:10:0.5 --gain 0.1:0.3:0.1)
    for format in text csv json; do
        run 0 -- "${sweep[@]}" --format "$format"
        plain="$(cat "$work/out")"
        run 0 "${german[@]}" -- "${sweep[@]}" --format "$format"
        expect_out "$plain" "format $format under LC_ALL=de_DE.UTF-8"
    done
    run 0 "${german[@]}" -- --a 22,86 --b 10,16 --freq "9;10" --gain 1.000 --format csv --locale
    grep -qF '22,86;10,16;10;1.000;426,907484122731;' "$work/out" ||
        fail "--locale under de_DE: $(cat "$work/out")"
    run 0 LOCPATH="$locales" LC_ALL=C LC_NUMERIC=de_DE.UTF-8 -- "${example[@]}" --locale
    expect_out "$worked" "LC_ALL wins over LC_NUMERIC"
    run 0 LOCPATH="$locales" LC_ALL= LANG=C LC_NUMERIC=de_DE.UTF-8 -- --a 22,86 --b 10,16 \
        --freq 10 --gain 100 --locale
    grep -q '^B           104,022840396592 mm$' "$work/out" || fail "LC_NUMERIC is not read"
else
    echo "SKIPPED: the de_DE.UTF-8 locale was not made in $locales" >&2
fi
run 1 LOCPATH="$work" LC_ALL=xx_XX.UTF-8 -- "${example[@]}" --locale
expect_err "the system locale (LC_ALL=xx_XX.UTF-8) is not one the window knows"
# --locale takes the window's CLDR conventions, whether or not the C library has the locale:
# hi_IN groups 3/2 there, ar_EG writes the Arabic decimal separator.
run 0 LOCPATH="$work" LC_ALL=hi_IN.UTF-8 -- --a 22.86 --b 10.16 --freq 10 --gain 1,00,000 --locale
grep -q '^A           4269.07484122731 mm$' "$work/out" || fail "hi_IN: $(cat "$work/out")"
run 0 LOCPATH="$work" LC_ALL=ar_EG.UTF-8 -- "${example[@]}" --locale
grep -q '^B           104٫022840396592 mm$' "$work/out" || fail "ar_EG: $(cat "$work/out")"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "All checks passed."
