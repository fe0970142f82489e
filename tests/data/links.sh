#!/usr/bin/env bash
# The README's and docs' links and pictures, and the screenshots the AppStream metadata names,
# are files in the repository.
# Usage: links.sh <source folder>
set -u
cd "$1" || exit 1
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
checked=0
for page in README.md docs/*.md; do
    # [text](target) and ![alt](target), without web addresses and anchors
    while read -r target; do
        target=${target%%#*}
        [ -n "$target" ] || continue
        checked=$((checked + 1))
        [ -e "$(dirname "$page")/$target" ] || fail "$page links to a missing $target"
    done < <(grep -oE '\]\([^)]+\)' "$page" | sed -E 's/^\]\((.*)\)$/\1/' | grep -vE '^(https?|mailto):')
done
while read -r picture; do
    checked=$((checked + 1))
    [ -s "docs/screenshots/$picture" ] || fail "the metadata names a missing screenshot $picture"
done < <(grep -oE '@LCF_SCREENSHOT_URL@/[^<]+' data/org.solvarin.lcfilter.metainfo.xml.in | sed 's#.*/##')
[ "$checked" -ge 10 ] || fail "only $checked links found"
if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "$checked links and pictures found"
