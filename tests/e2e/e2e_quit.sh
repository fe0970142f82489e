#!/usr/bin/env bash
# The real program told to end (SIGTERM, SIGINT, SIGHUP) while a modal window runs its own
# event loop: the "Расчёт невозможен" message box, and the save dialog of the values window.
# It must end with status 0, without a crash report, and with its inputs saved. Told to end
# while it starts, it ends with status 0 and its settings as they were.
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

# quit_during <name> <signal>: the copy started last gets the signal; it must end cleanly
quit_during() {
    local name=$1 sig=$2 rc=0
    kill "-$sig" "$pid"
    wait "$pid" || rc=$?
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
    echo "1. SIG$sig while the message box \"Расчёт невозможен\" is open"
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
    echo "2. SIG$sig while the save dialog of the values window is open"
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

echo "3. SIGTERM during start-up, before the window is up or just as it comes"
# A signal before main runs (the libraries still loading) meets the default action in any
# program: the signal is sent once the program holds the quit signals back (SigBlk of its
# main thread has SIGTERM, bit 15), then after the delay.
holds_term() {
    local mask
    mask=$(sed -n 's/^SigBlk:\s*//p' "/proc/$1/status" 2>/dev/null) || return 1
    [ -n "$mask" ] && (((16#$mask >> 14) & 1))
}
full_ini=$'[Parametrs]\nPuls=1\nN=5\nFgran=15\nRvh=50\nFindex=1\nF_N=-1\nFirs_Element=-1\nHar=-1\n'
for delay in 0 0.05 0.1 0.2 0.4; do
    printf '%s' "$full_ini" >"$ini"
    cp "$ini" "$work/ini.before"
    "$bin" >"$work/out.start$delay" 2>&1 &
    pid=$!
    pids+=("$pid")
    held=0
    for _ in $(seq 20000); do
        holds_term "$pid" && held=1 && break
    done
    [ "$held" -eq 1 ] || fail "start$delay: quit signals not held back at start-up"
    sleep "$delay"
    rc=0
    kill -TERM "$pid"
    wait "$pid" || rc=$?
    [ "$rc" -eq 0 ] || fail "start$delay: exit status $rc after SIGTERM"
    cmp -s "$ini" "$work/ini.before" || fail "start$delay: settings changed: $(cat "$ini")"
    grep -qiE 'AddressSanitizer|runtime error|Segmentation' "$work/out.start$delay" &&
        fail "start$delay: crash report: $(cat "$work/out.start$delay")"
done

if [ "$failures" -ne 0 ]; then
    for f in "$work"/out.*; do echo "--- $f"; cat "$f"; done
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "all quit checks passed"
