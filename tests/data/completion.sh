#!/usr/bin/env bash
# The bash completion, sourced as bash-completion sources it and called as bash calls it: the
# commands, every option and every value "lcfilter design --help" lists, "--option=value",
# options not offered twice, units after a typed cut-off, file names after -o.
# Usage: completion.sh <lcfilter> <completion file>
set -u
program=$1
. "$(dirname "$0")/options.sh"
. /usr/share/bash-completion/bash_completion
. "$2"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# completions <command line up to the cursor>: what the completion offers, sorted, one line
completions() {
    COMP_LINE=$1
    COMP_POINT=${#1}
    # Split as readline does: at blanks, and "=" as a word of its own.
    local spaced=${1//=/ = }
    read -r -a COMP_WORDS <<<"$spaced"
    [[ $1 == *' ' || $1 == *= ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _lcfilter lcfilter "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
}

expect() {
    local got
    got=$(completions "$1")
    [ "$got" = "$2" ] || fail "«$1»: expected «$2», got «$got»"
}

[ "$(complete -p lcfilter)" = "complete -F _lcfilter lcfilter" ] || fail "not registered: $(complete -p lcfilter)"
expect 'lcfilter ' '--help --version -h -v design diagnose optimize order response yield'
expect 'lcfilter d' 'design diagnose'
expect 'lcfilter --version ' ''
expect 'lcfilter design --ty' '--type'
expect 'lcfilter design --type h' 'high'
expect 'lcfilter design --type=' 'bandpass bandstop high low'
expect 'lcfilter design --series=E1' 'E12 E192'
expect 'lcfilter design --first ' 'C L'
expect 'lcfilter design --cutoff 15' '15GHz 15Hz 15MHz 15kHz'
expect 'lcfilter design --cutoff 1.5M' '1.5MHz'
expect 'lcfilter design --order ' 'auto'
expect 'lcfilter design --topology ' 'coupled ladder'
expect 'lcfilter design --topology coupled --resonator-inductance 1.5' '1.5mH 1.5nH 1.5uH'
expect 'lcfilter design --order 5 --ripple=0.5 --o' '--output'
expect 'lcfilter design -o lpf.csv --format csv -' \
    '--bandwidth --center --cutoff --first --help --load --lower --order --pass-loss --q-capacitor --q-inductor --resistance --resonator-inductance --response --ripple --series --stop-freq --stop-loss --stop-lower --stop-upper --stopband --topology --type --upper -h'
expect 'lcfilter design --type low --format csv --series E12 --' \
    '--bandwidth --center --cutoff --first --help --load --lower --order --output --pass-loss --q-capacitor --q-inductor --resistance --resonator-inductance --response --ripple --stop-freq --stop-loss --stop-lower --stop-upper --stopband --topology --upper'
expect 'lcfilter response --format ' 'csv json touchstone'
expect 'lcfilter response --scale ' 'lin log'
expect 'lcfilter response --points 5 --fr' '--from'
expect 'lcfilter response --se' ''
expect 'lcfilter yield --stop-freq ' 'none'
expect 'lcfilter yield --stop-freq 30k' '30kHz'
expect 'lcfilter yield --tolerance-l 5 --tol' '--tolerance-c'
expect 'lcfilter yield --from' ''
expect 'lcfilter optimize --series ' 'E12 E192 E24 E48 E6 E96'
expect 'lcfilter optimize --co' '--combine --compensate-q'
expect 'lcfilter optimize --combine --co' '--compensate-q'
expect 'lcfilter optimize --format ' 'json text'
expect 'lcfilter optimize --stop-l' '--stop-loss'
expect 'lcfilter diagnose board.s2p --fi' '--first --fit-q'
expect 'lcfilter diagnose board.s2p --format ' 'json text'
expect 'lcfilter diagnose board.s2p --stop' '--stopband'
expect 'lcfilter order --type ' 'bandpass bandstop high low'
expect 'lcfilter order --format ' 'json text'
expect 'lcfilter order --stop-' '--stop-freq --stop-loss --stop-lower --stop-upper'

files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
touch "$files/lpf.cir" "$files/lpf.csv" "$files/notes"
(cd "$files" && got=$(completions 'lcfilter design --format spice -o lpf.') &&
    [ "$got" = "lpf.cir lpf.csv" ]) || fail "file names after -o"

# Every option and value the program lists, for each command that takes the design's options.
for verb in design yield optimize; do
    all=$(completions "lcfilter $verb ")
    for option in $(design_options "$program" $verb); do
        grep -qw -- "$option" <<<"$all" || fail "$verb: $option is not offered: $all"
    done
    while read -r option values; do
        got=$(completions "lcfilter $verb $option ")
        want=$(printf '%s\n' $values | sort | xargs)
        [ "$got" = "$want" ] || fail "$verb: values of $option: expected «$want», got «$got»"
    done < <(design_values "$program" $verb)
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "completion checked"
