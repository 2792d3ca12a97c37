# Sourced by the checks that run the card under a real window manager: a virtual X server with
# openbox on it, the processes they start ended and the work folder removed on exit.
# Before sourcing: `work` (a folder of the check's own); `pids` collects what to end.

fail() {
    echo "FAIL: $*"
    exit 1
}

# Waits up to ten seconds for the command to succeed.
await() {
    for _ in $(seq 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# Starts Xvfb and openbox on it, and points DISPLAY at it.
startXSession() {
    Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    await test -s "$work/display" || fail "the X server did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$work/display")"
    unset WAYLAND_DISPLAY

    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    await sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        fail "openbox did not start: $(cat "$work/openbox.log")"
}
