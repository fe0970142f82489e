#!/usr/bin/env bash
# Seeded random use of the real program's main dialog under a real window manager (openbox),
# by the mouse and the keyboard through the X server: texts typed into the four boxes, the
# six options clicked, the unit stepped with the keys, Tab, the values window opened. At a random step the program is
# sent SIGTERM; it must end with status 0 and leave the eight inputs in its settings file as
# the dialog showed them then, which this script follows by the dialog's rules.
# Usage: e2e_randomquit.sh <path to lcfilter>      seed: LCF_RANDOM_SEED (else one is drawn)
set -u
bin=$1
source "$(dirname "$0")/xsession.sh"
start_xsession 1280x1024x24

openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until 20 wm_running || { echo "FAIL: openbox did not start: $(cat "$work/openbox.log")" >&2; exit 1; }

seed=${LCF_RANDOM_SEED:-$(($(date +%s%N) % 1000000))}
RANDOM=$seed
steps=40
signal_step=$((RANDOM % steps))
echo "seed $seed: SIGTERM after step $signal_step of $steps (again: LCF_RANDOM_SEED=$seed)"

# The inputs as the dialog shows them, starting from this file.
printf '[Parametrs]\nPuls=1\nN=5\nFgran=15\nRvh=50\nFindex=1\nF_N=-1\nFirs_Element=-1\nHar=-1\n' >"$ini"
declare -A shown=([Puls]=1 [N]=5 [Fgran]=15 [Rvh]=50 [Findex]=1 [F_N]=-1 [Firs_Element]=-1 [Har]=-1)

# Pixel middles of the controls, from their twips rectangles; an option is clicked on its
# round mark's side.
declare -A box_x=([Puls]=224 [N]=224 [Fgran]=244 [Rvh]=228) box_y=([Puls]=25 [N]=49 [Fgran]=73 [Rvh]=97)
declare -A option_y=([niz]=32 [verh]=48 [ind]=96 [cap]=112 [bat]=160 [cheb]=176)
option_x=36

# Texts that mean the same before and after the order box is left (it rewrites a whole number
# in its plain form), and texts of every kind for the others.
order_texts=(1 3 5 8 15 0 -1 16383 40000)
texts=(1 3 5 8 15 50 75 2.5 0.5 -1 0 1e-3 12.5e3 1e400 abc '')

"$bin" >"$work/out" 2>&1 &
pid=$!
pids+=("$pid")
dialog_shown() { [ -n "$(windows_titled 'Фильтр Нижних/Верхних частот')" ]; }
wait_until 30 dialog_shown || { echo "FAIL: no dialog: $(cat "$work/out")" >&2; exit 1; }
dialog=$(windows_titled 'Фильтр Нижних/Верхних частот' | head -n1)
click_at() { xdotool mousemove --window "$dialog" "$1" "$2" click 1; }
dialog_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$((dialog))" ]; }
# The first click on a window just mapped may come too early: until the dialog has the keyboard.
for _ in 1 2 3 4 5; do
    sleep 0.3
    click_at 135 5
    wait_until 3 dialog_active && break
done
dialog_active || fail "the dialog never had the keyboard"
# A click into the dialog, which takes the keyboard back from the values window before a key
# is sent.
at() {
    click_at "$1" "$2"
    wait_until 10 dialog_active || fail "the dialog did not take the keyboard back"
}

chebyshev() { [ "${shown[Har]}" = 0 ]; }

type_into() {
    local key=$1 text=$2
    at "${box_x[$key]}" "${box_y[$key]}"
    xdotool key ctrl+a
    # from standard input, so that a text such as "-1" is not read as an option
    if [ -n "$text" ]; then
        printf %s "$text" | xdotool type --delay 15 --file - || fail "xdotool did not type [$text]"
    else
        xdotool key BackSpace
    fi
    shown[$key]=$text
    echo "  type [$text] into $key"
}

click_option() {
    local option=$1
    at "$option_x" "${option_y[$option]}"
    case $option in
    niz | verh)
        [ "$option" = niz ] && shown[F_N]=-1 || shown[F_N]=0
        # a Chebyshev ladder starts with its series element
        chebyshev && shown[Firs_Element]=${shown[F_N]}
        ;;
    ind | cap)
        chebyshev || { [ "$option" = ind ] && shown[Firs_Element]=-1 || shown[Firs_Element]=0; }
        ;;
    bat) shown[Har]=-1 ;;
    cheb)
        shown[Har]=0
        shown[Firs_Element]=${shown[F_N]}
        ;;
    esac
    echo "  click $option"
}

# Into the frequency box, Tab to the unit list, one unit up or down.
step_unit() {
    at "${box_x[Fgran]}" "${box_y[Fgran]}"
    if ((RANDOM % 2)); then
        xdotool key Tab Down
        ((shown[Findex] < 2)) && shown[Findex]=$((shown[Findex] + 1))
    else
        xdotool key Tab Up
        ((shown[Findex] > 0)) && shown[Findex]=$((shown[Findex] - 1))
    fi
    echo "  unit ${shown[Findex]}"
}

# "Номиналы", when the texts make a design for sure (others may leave the button off or
# end in a message box that these steps do not answer).
is_one_of() {
    local text=$1
    shift
    for t in "$@"; do [ "$text" = "$t" ] && return 0; done
    return 1
}
good=(1 3 5 8 15 50 75 2.5 0.5)
values_shown() { [ -n "$(xdotool search --onlyvisible --name '^Номиналы$' 2>/dev/null)" ]; }
open_values() {
    is_one_of "${shown[N]}" 1 3 5 8 15 && is_one_of "${shown[Fgran]}" "${good[@]}" &&
        is_one_of "${shown[Rvh]}" "${good[@]}" && is_one_of "${shown[Puls]}" "${good[@]}" ||
        return 0
    values_shown && return 0
    # the values window takes the keyboard
    click_at $(((2040 + 975 / 2) / 15)) $(((2520 + 375 / 2) / 15))
    wait_until 10 values_shown || fail "no values window"
    echo "  Номиналы"
}

options=(niz verh ind cap bat cheb)
for ((step = 0; step <= signal_step; step++)); do
    case $((RANDOM % 9)) in
    0 | 1 | 2)
        keys=(N Fgran Rvh)
        chebyshev && keys+=(Puls)
        key=${keys[RANDOM % ${#keys[@]}]}
        if [ "$key" = N ]; then
            type_into N "${order_texts[RANDOM % ${#order_texts[@]}]}"
        else
            type_into "$key" "${texts[RANDOM % ${#texts[@]}]}"
        fi
        ;;
    3 | 4 | 5) click_option "${options[RANDOM % 6]}" ;;
    6) step_unit ;;
    7)
        xdotool key Tab
        echo "  Tab"
        ;;
    8) open_values ;;
    esac
    sleep 0.05
done

# Every event sent is taken before the signal comes (with room for a loaded machine).
sleep 1
values_shown && echo "the values window is open" || echo "the dialog alone is open"
kill -0 "$pid" 2>/dev/null || fail "the program ended before the signal: $(cat "$work/out")"
kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
[ "$rc" -eq 0 ] || fail "exit status $rc after SIGTERM"
grep -qiE 'AddressSanitizer|runtime error|Segmentation' "$work/out" && fail "crash report: $(cat "$work/out")"
[ -f "$ini" ] || fail "no settings file after SIGTERM"
for key in Puls N Fgran Rvh Findex F_N Firs_Element Har; do
    lines=$(grep -c "^$key=" "$ini")
    value=$(sed -n "s/^$key=//p" "$ini")
    [ "$lines" = 1 ] && [ "$value" = "${shown[$key]}" ] ||
        fail "$key: the dialog showed [${shown[$key]}], the settings file holds [$value] ($lines lines)"
done

if [ "$failures" -ne 0 ]; then
    echo "--- settings file"
    cat "$ini"
    echo "--- program output"
    cat "$work/out"
    echo "$failures failure(s); seed $seed" >&2
    exit 1
fi
echo "seed $seed: exit status 0 and the eight inputs saved as shown"
