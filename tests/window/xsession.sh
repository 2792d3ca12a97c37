# shellcheck shell=bash
# Sourced by the checks that run the card under a real window manager: a virtual X server with
# openbox on it, the processes they start ended and the work folder removed on exit.
# Sourcing makes `work` (a folder of the check's own) and `pids` (what to end on exit); a check
# that leaves more to end defines endMore(), which runs after the processes and before the
# folder goes.

fail() {
    echo "FAIL: $*"
    exit 1
}

# Exits 77 (skipped) unless each of the given tools is installed.
requireTools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool not found (Debian packages xvfb, openbox, x11-utils, xdotool)"
            exit 77
        fi
    done
}

work="$(mktemp -d)"
pids=()
endSession() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    if declare -F endMore >/dev/null; then endMore; fi
    rm -rf "$work"
}
trap endSession EXIT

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
