#!/usr/bin/env bash
# The real program under a real window manager (openbox) on a 1920 x 1080 screen:
# 1. the values window, the graph and the range window, measured by the X server with their
#    frames (_NET_FRAME_EXTENTS): none covers the main dialog or the range window, all lie on
#    the screen, the graph leaves the bottom margin and is exactly as wide as the dialog and
#    the range window; with the dialog low on the screen the values window still fits;
# 2. the range and graph windows minimised by the window manager come back with ">>>>" and
#    "Обновить График";
# 3. one whole use with the keyboard only: design, values window, HTML export through the
#    save dialog, graph, cursor frequency;
# 4. ten starts, each opening the values window: never over the dialog.
# Usage: e2e_desktop.sh <path to lcfilter>
set -u
bin=$1
source "$(dirname "$0")/xsession.sh"
start_xsession 1920x1080x24
mkdir -p "$work/saved"

openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

wait_until 20 wm_running || { echo "FAIL: openbox did not start: $(cat "$work/openbox.log")" >&2; exit 1; }

dialog_title='^Фильтр Нижних/Верхних частот$'
range_title='^Настройка Графика АЧХ$'
graph_title='^График коэфф. передачи от частоты$'
values_title='^Номиналы$'
save_title='^Сохранение Файла$'

# The window that has the keyboard is the one with this title.
active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$(window_of "$1")" ]; }
window_of() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
shown() { [ -n "$(window_of "$1")" ]; }
gone() { [ -z "$(window_of "$1")" ]; }

# outer <title>: "left top right bottom" of the framed window, edges inclusive
outer() {
    local id x y w h l r t b
    id=$(window_of "$1")
    [ -n "$id" ] || return 1
    read -r x y w h < <(xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
        /^  Width:/{w=$2} /^  Height:/{h=$2} END{print x, y, w, h}')
    IFS=', ' read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //')
    echo "$((x - ${l:-0})) $((y - ${t:-0})) $((x + w - 1 + ${r:-0})) $((y + h - 1 + ${b:-0}))"
}

# disjoint <rect> <rect>: the two rectangles share no pixel
disjoint() {
    local a b
    read -r -a a <<<"$1"
    read -r -a b <<<"$2"
    ((a[2] < b[0] || b[2] < a[0] || a[3] < b[1] || b[3] < a[1]))
}
on_screen() {
    local a
    read -r -a a <<<"$1"
    ((a[0] >= 0 && a[1] >= 0 && a[2] <= 1919 && a[3] <= 1079))
}
check_apart() { # <name> <rect> <name> <rect>
    disjoint "$2" "$4" || fail "$1 [$2] covers $3 [$4]"
}
check_on_screen() { on_screen "$2" || fail "$1 [$2] leaves the screen"; }

# Waits until a window stops moving, so that the window manager has framed and placed it.
settled() {
    local before
    before=$(outer "$1") || return 1
    sleep 0.3
    [ "$before" = "$(outer "$1")" ]
}

# click <title> <x> <y>: a left click at a point of the window's client area
click() {
    local id
    id=$(window_of "$1")
    xdotool mousemove --window "$id" "$2" "$3" click 1
}

# Buttons of the main dialog, client pixels (twips / 15), a point inside each.
nominal_button() { click "$dialog_title" 150 180; }
range_button() { click "$dialog_title" 320 148; }
view_button() { click "$dialog_title" 280 180; }

start_program() {
    "$bin" >"$work/out.$1" 2>&1 &
    last_pid=$!
    pids+=("$last_pid")
    wait_until 30 shown "$dialog_title" || fail "no main dialog ($1)"
    wait_until 5 settled "$dialog_title"
}

stop_program() {
    kill -TERM "$1"
    wait "$1" 2>/dev/null
}

echo "1. placement with frames"
start_program placement
program=$last_pid
range_button
wait_until 10 shown "$range_title" || fail "no range window"
wait_until 5 settled "$range_title"
check_apart "range window" "$(outer "$range_title")" "dialog" "$(outer "$dialog_title")"
check_on_screen "range window" "$(outer "$range_title")"

view_button
wait_until 10 shown "$graph_title" || fail "no graph window"
wait_until 5 settled "$graph_title"
wait_until 5 settled "$dialog_title"
D=$(outer "$dialog_title")
R=$(outer "$range_title")
G=$(outer "$graph_title")
echo "   dialog [$D], range [$R], graph [$G]"
read -r -a d <<<"$D"
read -r -a r <<<"$R"
read -r -a g <<<"$G"
((d[0] == 0 && d[1] == 0)) || fail "dialog not in the top left corner: [$D]"
((r[0] == d[2] + 1 && r[1] == 0 && r[3] == d[3])) || fail "range window not flush right of the dialog: [$R]"
check_apart "graph" "$G" "dialog" "$D"
check_apart "graph" "$G" "range window" "$R"
check_apart "range window" "$R" "dialog" "$D"
for w in D R G; do check_on_screen "$w" "${!w}"; done
((g[1] == d[3] + 1)) || fail "graph not directly below the dialog: [$G]"
# 400 twips are 26.7 pixels
((g[3] <= 1079 - 26)) || fail "graph reaches y = ${g[3]}: no bottom margin"
((g[3] >= 1079 - 28)) || fail "graph ends at y = ${g[3]}, short of the bottom margin"
((g[2] - g[0] == r[2] - d[0])) || fail "graph width $((g[2] - g[0] + 1)) is not that of the dialog and range window"

nominal_button
wait_until 10 shown "$values_title" || fail "no values window"
wait_until 5 settled "$values_title"
V=$(outer "$values_title")
read -r -a v <<<"$V"
echo "   values [$V]"
check_apart "values window" "$V" "dialog" "$D"
check_apart "values window" "$V" "range window" "$R"
check_on_screen "values window" "$V"
((v[1] == d[3] + 1 && v[0] == d[0])) || fail "values window not directly below the dialog's left edge: [$V]"

echo "2. minimised windows come back with the program's buttons"
for t in "$range_title" "$graph_title"; do xdotool windowminimize "$(window_of "$t")"; done
wait_until 5 gone "$range_title" || fail "range window not minimised"
wait_until 5 gone "$graph_title" || fail "graph not minimised"
range_button # caption "<<<<": the minimised window counts as hidden
wait_until 5 shown "$range_title" || fail "\">>>>\" did not bring back the minimised range window"
view_button # "Обновить График"
wait_until 5 shown "$graph_title" || fail "\"Обновить График\" did not bring back the minimised graph"
stop_program "$program"

echo "3. a dialog low on the screen: the values window stays on the screen, off the dialog"
start_program low
program=$last_pid
xdotool windowmove "$(window_of "$dialog_title")" 700 840
wait_until 5 settled "$dialog_title"
nominal_button
wait_until 10 shown "$values_title" || fail "no values window"
wait_until 5 settled "$values_title"
D=$(outer "$dialog_title")
V=$(outer "$values_title")
echo "   dialog [$D], values [$V]"
check_on_screen "values window" "$V"
check_apart "values window" "$V" "dialog" "$D"
stop_program "$program"

echo "4. the keyboard only"
start_program keyboard
program=$last_pid
wait_until 10 active "$dialog_title" || fail "the main dialog did not take the keyboard"
key() { xdotool key --delay 60 "$@"; sleep 0.3; }
keys() { xdotool type --delay 60 "$1"; sleep 0.3; }
# The focus starts on the first option; backwards past the three buttons and the
# resistance, unit and cut-off lies the order.
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
key ctrl+a && keys 5
key Tab ctrl+a && keys 10
key Tab Tab Tab Return # unit list, resistance, "Номиналы"
wait_until 10 shown "$values_title" || fail "Return on \"Номиналы\" opened no values window"
wait_until 10 active "$values_title" || fail "the values window did not take the keyboard"
key Menu Down Down Return # "Параметры в таблицу HTML"
wait_until 10 shown "$save_title" || fail "no save dialog from the menu key"
wait_until 10 active "$save_title" || fail "the save dialog did not take the keyboard"
key ctrl+a && keys "$work/saved/table.html"
key Return
wait_until 10 gone "$save_title" || fail "the save dialog stayed open"
wait_until 5 test -s "$work/saved/table.html" || fail "no HTML table written"
grep -qai '<html' "$work/saved/table.html" || fail "the file written is no HTML table"
key Escape
wait_until 5 gone "$values_title" || fail "Escape did not close the values window"
wait_until 10 active "$dialog_title" || fail "the keyboard did not return to the main dialog"
key Tab Tab Return # ">>>>" passed, "Посмотреть АЧХ"
wait_until 10 shown "$graph_title" || fail "Return on \"Посмотреть АЧХ\" opened no graph"
wait_until 5 settled "$graph_title"
wait_until 10 active "$graph_title" || fail "the graph did not take the keyboard"
# The cursor stands at the cut-off; typed 5 kHz it moves left, halfway to the range's start.
gid=$(window_of "$graph_title")
column_dark() { # <x>: dark pixels in a client column of the graph, rows 30..300
    import -window "$gid" -crop "1x270+$1+30" txt:- 2>/dev/null | grep -c '#000000\|#00000000\|black'
}
read -r gw < <(xwininfo -id "$gid" | awk '/^  Width:/{print $2}')
# range 0.1 to 20 kHz over columns 30 .. width-1
x5=$(awk -v w="$gw" 'BEGIN{printf "%d", 30 + (w - 1 - 30) * (5 - 0.1) / 19.9 + 0.5}')
before=$(column_dark "$x5")
key ctrl+a && keys 5
key Return
sleep 0.5
after=$(column_dark "$x5")
echo "   cursor column $x5: $before dark pixels before, $after after typing 5 kHz"
((after > before + 50)) || fail "the cursor did not move to 5 kHz"
own_windows() { xdotool search --onlyvisible --class lcfilter 2>/dev/null | wc -l; }
windows=$(own_windows)
key Menu
(($(own_windows) == windows + 1)) || fail "the menu key opened no pop-up menu in the graph"
key Escape
(($(own_windows) == windows)) || fail "Escape left the graph's pop-up menu open"
stop_program "$program"

echo "4. the values window apart from the dialog on every start"
for start in 1 2 3 4 5 6 7 8 9 10; do
    start_program values$start
    program=$last_pid
    nominal_button
    wait_until 10 shown "$values_title" || fail "start $start: no values window"
    wait_until 5 settled "$values_title"
    # the first placement may still be applied late: look once more after a while
    sleep 0.5
    check_apart "start $start: values window" "$(outer "$values_title")" "dialog" "$(outer "$dialog_title")"
    stop_program "$program"
done

if [ "$failures" -ne 0 ]; then
    for f in "$work"/out.*; do echo "--- $f"; cat "$f"; done
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "all desktop checks passed"
