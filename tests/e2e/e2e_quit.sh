#!/usr/bin/env bash
# The real program told to end (SIGTERM, SIGINT, SIGHUP) while a modal window runs its own
# event loop: the "Расчёт невозможен" message box, and the save dialog of the values window.
# It must end with status 0, without a crash report, and with its inputs saved. Told to end
# while it starts, it ends with status 0 and its settings as they were. Told to end when its
# settings cannot be saved, it ends as well, says why on standard error, and the next start
# says so in a message. Every wait is bounded: a copy that does not end is a failure, not a
# test that runs until it is killed.
# Usage: e2e_quit.sh <path to lcfilter>
set -u
bin=$1
title='Фильтр Нижних/Верхних частот'
source "$(dirname "$0")/xsession.sh"
start_xsession 1280x1024x24

count_titled() { windows_titled "$1" | wc -l; }
has_windows() { [ "$(count_titled "$1")" -ge "$2" ]; }

ini_value() { sed -n "s/^$1=//p" "$ini"; }

# click <window id> <x> <y> [button]
click() { xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"; }

# Each step with the seconds since the start, so a slow run shows which step took the time.
step() { echo "[${SECONDS} s] $*"; }

# gone <pid>: the process has ended (a zombie not yet waited for counts as ended)
gone() {
    local state
    state=$(ps -o stat= -p "$1") || return 0
    [[ $state == Z* ]]
}

# ended_within <name> <seconds>: the copy started last ends in time; its exit status in rc
ended_within() {
    rc=0
    if ! wait_until "$2" gone "$pid"; then
        fail "$1: still running $2 s after the signal"
        kill -KILL "$pid"
    fi
    wait "$pid" || rc=$?
}

# quit_during <name> <signal>: the copy started last gets the signal; it must end cleanly
quit_during() {
    local name=$1 sig=$2
    kill "-$sig" "$pid"
    ended_within "$name" 30
    [ "$rc" -eq 0 ] || fail "$name: exit status $rc after SIG$sig"
    grep -qiE 'free\(\)|corrupt|AddressSanitizer|runtime error|Segmentation' "$work/out.$name" &&
        fail "$name: crash report: $(cat "$work/out.$name")"
    wait_until 10 bash -c "! xwininfo -root -tree | grep -qF '\"$title\"'" || fail "$name: windows left"
}

start_copy() {
    "$bin" >"$work/out.$1" 2>&1 &
    pid=$!
    pids+=("$pid")
    wait_until 30 has_windows "$title" 1 || fail "$1: no dialog"
    dialog=$(windows_titled "$title" | head -n1)
}

# The button "Номиналы": twips (2040, 2520) size (975, 375), so its middle in pixels.
nominal_x=$(((2040 + 975 / 2) / 15))
nominal_y=$(((2520 + 375 / 2) / 15))

for sig in TERM INT HUP; do
    step "1. SIG$sig while the message box \"Расчёт невозможен\" is open"
    printf '[Parametrs]\nRvh=1e300\nFgran=1e-300\nFindex=2\n' >"$ini"
    start_copy box$sig
    # the box carries the dialog's title: two windows of that title (a click that came too
    # early for a window just mapped is repeated)
    for _ in 1 2 3; do
        sleep 0.5
        click "$dialog" "$nominal_x" "$nominal_y"
        wait_until 5 has_windows "$title" 2 && break
    done
    has_windows "$title" 2 || fail "box$sig: no message box"
    quit_during box$sig $sig
    [ "$(ini_value Rvh)" = 1e300 ] || fail "box$sig: inputs not saved: $(cat "$ini")"
done

for sig in TERM HUP; do
    step "2. SIG$sig while the save dialog of the values window is open"
    printf '[Parametrs]\nN=5\n' >"$ini"
    start_copy save$sig
    for _ in 1 2 3; do
        sleep 0.5
        click "$dialog" "$nominal_x" "$nominal_y"
        wait_until 5 has_windows 'Номиналы' 1 && break
    done
    has_windows 'Номиналы' 1 || fail "save$sig: no values window"
    values=$(windows_titled 'Номиналы' | head -n1)
    # the pop-up menu's first item, "Сохранить Рисунок"
    for _ in 1 2 3; do
        sleep 0.5
        click "$values" 20 20 3
        sleep 0.5
        xdotool key Down Return
        wait_until 5 has_windows 'Сохранение Файла' 1 && break
        xdotool key Escape
    done
    has_windows 'Сохранение Файла' 1 || fail "save$sig: no save dialog"
    quit_during save$sig $sig
    [ "$(ini_value N)" = 5 ] || fail "save$sig: inputs not saved: $(cat "$ini")"
    ls "$XDG_RUNTIME_DIR/lcfilter" 2>/dev/null | grep -q . && fail "save$sig: temporary file left"
done

step "3. SIGTERM during start-up, before the window is up or just as it comes"
# A signal before main runs (the libraries still loading) meets the default action in any
# program: the signal is sent once the program holds the quit signals back (SigBlk of its
# main thread has SIGTERM, bit 15), then after the delay. The shell holds SIGTERM back too
# for a moment after it forks, before it runs the program: only the program's own mask
# counts (its name is in the same file).
program_name=$(basename "$bin")
program_name=${program_name:0:15}
# term_held <pid>: 0 while the program holds the quit signals back, 1 before that, 2 once it
# has let them in again (it has threads of its own then, which it has not before main).
# Read with the shell's own builtins: a command started per look takes a fifth of a second
# on a busy machine, long enough to miss the second or so the signals are held.
term_held() {
    local key value name= threads=1
    while read -r key value; do
        case $key in
        Name:) name=$value ;;
        Threads:) threads=$value ;;
        SigBlk:)
            [ "$name" = "$program_name" ] || return 1
            (((16#$value >> 14) & 1)) && return 0
            ((threads > 1)) && return 2
            return 1
            ;;
        esac
    done <"/proc/$1/status" 2>/dev/null
    return 1
}
# start_held <name>: a copy is started and seen holding the quit signals back; one whose
# moment passed unseen is ended and another started, three times at most.
start_held() {
    local attempt state deadline
    for attempt in 1 2 3; do
        "$bin" >"$work/out.$1" 2>&1 &
        pid=$!
        pids+=("$pid")
        deadline=$((SECONDS + 30))
        state=1
        while ((state == 1 && SECONDS < deadline)); do
            term_held "$pid"
            state=$?
        done
        ((state == 0)) && return 0
        echo "$1: the moment passed unseen (attempt $attempt)"
        kill -KILL "$pid"
        wait "$pid" 2>/dev/null
    done
    return 1
}
full_ini=$'[Parametrs]\nPuls=1\nN=5\nFgran=15\nRvh=50\nFindex=1\nF_N=-1\nFirs_Element=-1\nHar=-1\n'
for delay in 0 0.05 0.1 0.2 0.4; do
    printf '%s' "$full_ini" >"$ini"
    cp "$ini" "$work/ini.before"
    start_held "start$delay" || {
        fail "start$delay: quit signals not seen held back at start-up"
        continue
    }
    sleep "$delay"
    kill -TERM "$pid"
    ended_within "start$delay" 30
    [ "$rc" -eq 0 ] || fail "start$delay: exit status $rc after SIGTERM"
    cmp -s "$ini" "$work/ini.before" || fail "start$delay: settings changed: $(cat "$ini")"
    grep -qiE 'AddressSanitizer|runtime error|Segmentation' "$work/out.start$delay" &&
        fail "start$delay: crash report: $(cat "$work/out.start$delay")"
done

step "4. A quit signal when the settings cannot be saved"
# Over 1 MiB: refused when read (a message at start) and so never written; a SIGTERM must
# still end the program at once, without a box that waits for a click.
printf '[Parametrs]\nN=5\n%01100000d\n' 0 >"$ini"
cp "$ini" "$work/ini.before"
start_copy big
wait_until 30 has_windows 'Чтение параметров' 1 || fail "big: no message about the file at start"
quit_during big TERM
cmp -s "$ini" "$work/ini.before" || fail "big: the refused file was changed"
grep -q 'not saved' "$work/out.big" || fail "big: nothing on standard error: $(cat "$work/out.big")"
# Read whole, but too big once the program's keys are added: nothing is said at start; a
# SIGHUP ends the program, and the next start tells why the inputs were not saved.
printf '[Other]\nfill=%01048500d\n' 0 >"$ini"
cp "$ini" "$work/ini.before"
start_copy grown
quit_during grown HUP
cmp -s "$ini" "$work/ini.before" || fail "grown: the file was changed"
grep -q 'not saved' "$work/out.grown" || fail "grown: nothing on standard error: $(cat "$work/out.grown")"
start_copy told
wait_until 30 has_windows 'Сохранение параметров' 1 || fail "told: the next start says nothing"
quit_during told TERM
# Told once: the start after that says nothing more than its own run left.
printf '[Parametrs]\nN=5\n' >"$ini"
rm -f "$ini.unsaved"
start_copy quiet
sleep 2
has_windows 'Сохранение параметров' 1 && fail "quiet: a message with nothing to say"
quit_during quiet INT

if [ "$failures" -ne 0 ]; then
    for f in "$work"/out.*; do echo "--- $f"; cat "$f"; done
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "all quit checks passed"
