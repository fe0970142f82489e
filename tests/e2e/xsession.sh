# Sourced by the end-to-end scripts: a virtual X server of the script's own, private folders
# for the program's settings and runtime files, and the small helpers every script uses.
# start_xsession <screen geometry, e.g. 1280x1024x24>
# The server picks a free display itself (-displayfd): picking one from outside, as
# xvfb-run -a does, races with other virtual servers started at that moment. -noreset:
# between the steps no client is connected, and a server resetting then refuses the next start.
work=$(mktemp -d)
pids=()
xvfb_pid=
failures=0
cleanup() {
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# wait_until <seconds> <command...>: true once the command succeeds
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.1
    done
}

# Ids of the mapped top-level windows with the given title.
windows_titled() {
    xwininfo -root -tree | grep -F "\"$1\"" | awk '{print $1}' | while read -r id; do
        xwininfo -id "$id" | grep -q 'Map State: IsViewable' && echo "$id"
    done
}

start_xsession() {
    Xvfb -displayfd 1 -screen 0 "$1" -nolisten tcp -noreset >"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    local display
    display=$(head -n1 "$work/display")
    if [ -z "$display" ]; then
        echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
        exit 1
    fi
    export DISPLAY=":$display"
    unset XAUTHORITY
    export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run TMPDIR=$work/tmp HOME=$work/home
    mkdir -p "$XDG_CONFIG_HOME/Solvarin" "$TMPDIR" "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
    export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
    unset QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
    ini=$XDG_CONFIG_HOME/Solvarin/Solvarin.ini
}
