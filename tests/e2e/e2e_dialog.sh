#!/usr/bin/env bash
# The real program on a real X server: it shows its main dialog (fixed size, minimise without
# maximise, its icon), a second start ends at once and silently, a close saves the eight
# inputs, and a copy that was killed does not block the next start.
# Usage: e2e_dialog.sh <path to lcfilter>   (SCREENSHOT=<file.png> also keeps a screenshot)
set -u
bin=$1
title='Фильтр Нижних/Верхних частот'
source "$(dirname "$0")/xsession.sh"
start_xsession 1280x1024x24

shown_dialogs() { windows_titled "$title"; }

count_dialogs() { shown_dialogs | wc -l; }

one_dialog() { [ "$(count_dialogs)" -eq 1 ]; }
no_dialog() { [ "$(count_dialogs)" -eq 0 ]; }

# start_copy <name>: started in the background, its process id in $last_pid
start_copy() {
    "$bin" >"$work/out.$1" 2>&1 &
    last_pid=$!
    pids+=("$last_pid")
}

# close <pid>: the termination request closes the main dialog the normal way
close_copy() {
    kill -TERM "$1"
    local rc=0
    wait "$1" || rc=$?
    [ "$rc" -eq 0 ] || fail "closed copy exited with $rc"
}

ini_value() { sed -n "s/^$1=//p" "$ini"; }

expect_ini() {
    local key=$1 want=$2 got
    got=$(ini_value "$key")
    [ "$got" = "$want" ] || fail "settings $key: want '$want', got '$got'"
}

echo "1. first start shows the dialog"
start_copy first
first=$last_pid
wait_until 30 one_dialog || fail "no dialog titled '$title' appeared"
[ -e "$ini" ] && fail "settings written before the close"
id=$(shown_dialogs | head -n1)
if [ -n "$id" ]; then
    xwininfo -id "$id" | grep -q 'Width: 351' || fail "client width is not 5265 twips"
    xwininfo -id "$id" | grep -q 'Height: 200' || fail "client height is not 3000 twips"
    hints=$(xprop -id "$id" WM_NORMAL_HINTS _MOTIF_WM_HINTS _NET_WM_ICON)
    grep -q 'minimum size: 351 by 200' <<<"$hints" && grep -q 'maximum size: 351 by 200' <<<"$hints" ||
        fail "the border is not fixed: $hints"
    # Motif functions: minimise (8) offered, maximise (16) not
    functions=$(sed -n 's/^_MOTIF_WM_HINTS.* = [^,]*, \([^,]*\),.*/\1/p' <<<"$hints")
    if [ -z "$functions" ] || (((functions & 8) == 0 || (functions & 16) != 0)); then
        fail "window functions $functions: want minimise without maximise"
    fi
    grep -q 'Icon (32 x 32)' <<<"$hints" || fail "no 32 x 32 icon"
fi
if [ -n "${SCREENSHOT:-}" ]; then
    sleep 0.5
    import -window root "$SCREENSHOT"
fi

echo "2. a second start ends within 2 s, exit code 0, no second window"
t0=$(date +%s%N)
timeout 10 "$bin" >"$work/out.second" 2>&1
rc=$?
elapsed=$((($(date +%s%N) - t0) / 1000000))
echo "   second copy: exit $rc after $elapsed ms"
[ "$rc" -eq 0 ] || fail "second copy exit code $rc"
[ "$elapsed" -lt 2000 ] || fail "second copy took $elapsed ms"
[ -s "$work/out.second" ] && fail "second copy printed: $(cat "$work/out.second")"
sleep 0.5
[ "$(count_dialogs)" -eq 1 ] || fail "$(count_dialogs) dialogs after the second start"
[ -e "$ini" ] && fail "the second copy wrote settings"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"

echo "3. closing saves the first start's inputs"
close_copy "$first"
wait_until 10 no_dialog || fail "dialog still shown after the close"
expect_ini Puls 1
expect_ini N 3
expect_ini Fgran 15
expect_ini Rvh 50
expect_ini Findex 1
expect_ini F_N -1
expect_ini Firs_Element -1
expect_ini Har -1

echo "4. stored inputs come back and are saved as the dialog shows them"
cat >"$ini" <<'EOF'
[Parametrs]
Puls=0.5
N=2.5
Fgran=abc
Rvh=600
Findex=1.6
F_N=True
Firs_Element=-1
Har=0
EOF
start_copy restore
second=$last_pid
wait_until 30 one_dialog || fail "no dialog on the restart"
close_copy "$second"
expect_ini Puls 0.5
expect_ini N 2.5
expect_ini Fgran abc
expect_ini Rvh 600
expect_ini Findex 2       # 1.6 made a whole number: "Гц"
expect_ini F_N 0          # no leading number: high-pass
expect_ini Firs_Element 0 # Chebyshev high-pass starts with the capacitor
expect_ini Har 0

echo "5. a killed copy does not block the next start"
start_copy killed
killed=$last_pid
wait_until 30 one_dialog || fail "no dialog before the kill"
kill -KILL "$killed"
wait "$killed" 2>/dev/null
wait_until 10 no_dialog || fail "killed copy's dialog still shown"
ls "$XDG_RUNTIME_DIR"/*.lock >/dev/null 2>&1 || fail "no lock left behind by the killed copy"
start_copy next
next=$last_pid
wait_until 30 one_dialog || fail "no dialog after a copy was killed"
close_copy "$next"

if [ "$failures" -ne 0 ]; then
    for f in "$work"/out.*; do echo "--- $f"; cat "$f"; done
    kill -0 "$xvfb_pid" 2>/dev/null && echo "--- Xvfb $DISPLAY still runs" || echo "--- Xvfb $DISPLAY has ended"
    ls -la /tmp/.X11-unix/ "/tmp/.X${display}-lock" 2>&1
    cat "$work/xvfb.log"
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "all end-to-end checks passed"
