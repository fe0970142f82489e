#!/usr/bin/env bash
# The manual page renders without a warning from man and groff, and names every option and
# every value that "lcfilter design --help" lists, and every option of "lcfilter yield --help"
# and "lcfilter optimize --help".
# Usage: manpage.sh <lcfilter> <lcfilter.1>
set -u
program=$1
page=$2
. "$(dirname "$0")/options.sh"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

export LC_ALL=C.UTF-8 MANWIDTH=80
text=$(man --warnings -l "$page" 2>"${TMPDIR:-/tmp}/manpage.$$")
rc=$?
warnings=$(cat "${TMPDIR:-/tmp}/manpage.$$")
rm -f "${TMPDIR:-/tmp}/manpage.$$"
[ "$rc" -eq 0 ] || fail "man ended with $rc"
[ -z "$warnings" ] || fail "man warned: $warnings"
grep -q '^ИМЯ' <<<"$text" && grep -q 'lcfilter - ' <<<"$text" || fail "no name line: $(head -5 <<<"$text")"
[ "$(lexgrog "$page" 2>&1)" != "${page}: parse failed" ] || fail "lexgrog finds no whatis entry"

options=$(design_options "$program")
[ "$(wc -l <<<"$options")" -ge 10 ] || fail "--help listed only: $options"
for option in $options $(design_options "$program" yield) $(design_options "$program" optimize) --version -v; do
    grep -qE -- "(^|[ ,])$option([ ,]|$)" <<<"$text" || fail "the page lacks $option"
done
while read -r option values; do
    line=$(grep -E -- "^ +$option " <<<"$text")
    for value in $values; do
        grep -qw -- "$value" <<<"$line" || fail "the page lacks $value of $option: $line"
    done
done < <(design_values "$program")
for heading in ОБЗОР ОПИСАНИЕ ПАРАМЕТРЫ ФОРМАТЫ 'КОД ЗАВЕРШЕНИЯ' ФАЙЛЫ ПРИМЕРЫ; do
    grep -q "^$heading" <<<"$text" || fail "no section $heading"
done
# Each example on the page runs as written, in a folder of its own.
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
n=0
while IFS= read -r -d '' example; do
    n=$((n + 1))
    mkdir "$run/$n"
    (cd "$run/$n" && lcfilter() { "$program" "$@"; } && eval "$example") >"$run/$n.log" 2>&1 ||
        fail "example $n failed: $example: $(tail -3 "$run/$n.log")"
done < <(awk '/^\.EX/{on=1; next} /^\.EE/{on=0; printf "%c", 0; next} on' "$page" | sed 's/\\-/-/g; s/\\e/\\/g')
[ "$n" -ge 3 ] || fail "only $n examples found"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "manual page checked: $(wc -l <<<"$options") options"
