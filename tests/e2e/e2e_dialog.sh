#!/usr/bin/env bash
# The real program on a real X server: it shows its main dialog (fixed size, minimise without
# maximise, its icon), a second start ends at once and silently, a close saves the eight
# inputs, and a copy that was killed does not block the next start.
# Usage: e2e_dialog.sh <path to lcfilter>   (SCREENSHOT=<file.png> also keeps a screenshot)
# The script starts its own Xvfb, which picks a free display itself (-displayfd): picking one
# from outside, as xvfb-run -a does, races with other virtual servers started at that moment.
# -noreset: between the steps no client is connected, and a server resetting then refuses
# the next start.
set -u
bin=$1
title='Фильтр Нижних/Верхних частот'
work=$(mktemp -d)
pids=()
xvfb_pid=
cleanup() {
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
display=$(head -n1 "$work/display")
if [ -z "$display" ]; then
    echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    exit 1
fi
export DISPLAY=":$display"
unset XAUTHORITY

export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run TMPDIR=$work/tmp
mkdir -p "$XDG_CONFIG_HOME" "$TMPDIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
unset QT_QPA_PLATFORMTHEME
ini=$XDG_CONFIG_HOME/Solvarin/Solvarin.ini
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Ids of the top-level windows with the dialog's title that are mapped on the screen.
shown_dialogs() {
    xwininfo -root -tree | grep -F "\"$title\"" | awk '{print $1}' | while read -r id; do
        xwininfo -id "$id" | grep -q 'Map State: IsViewable' && echo "$id"
    done
}

count_dialogs() { shown_dialogs | wc -l; }

# wait_until <seconds> <command...>: true once the command succeeds
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.1
    done
}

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
