#!/usr/bin/env bash
# Peak memory of hgs-player over three Updates of a replayed chat in the built-in room: the card
# runs under Xvfb, xdotool clicks Update and closes the message boxes, and the program's VmHWM is
# read after the third Update. Prints one line per chat size.
#
#   bench/peak_memory.sh [BUILD_DIR] [LINES...]     (default: build/bench, as scripts/bench.sh builds it;
#                                                    32767 and 1000000 lines)
#
# Needs Xvfb, openbox, xdotool (packages xvfb, openbox, xdotool) and a build with the benchmarks
# (write_synthchat).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/bench}" && pwd)"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(32767 1000000)

for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "peak_memory: $tool is missing" >&2; exit 1; }
done
for program in hgs-player write_synthchat libwadapi.so; do
    [ -e "$build/bin/$program" ] || { echo "peak_memory: $build/bin/$program is missing" >&2; exit 1; }
done

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the given descriptor.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 800x600x24 -nolisten tcp 2>"$work/xvfb.log" &
pids+=($!)
read -r -t 10 display <&"$displayfd" || { echo "peak_memory: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# The CPU time the process has used so far, in clock ticks.
cpuTicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Returns once the process has used no CPU for half a second.
waitIdle() {
    local before after=-1
    before="$(cpuTicks "$1")"
    while :; do
        sleep 0.25
        after="$(cpuTicks "$1")"
        if [ "$after" = "$before" ]; then
            sleep 0.25
            [ "$(cpuTicks "$1")" = "$after" ] && return 0
        fi
        before="$after"
    done
}

# Closes every message box of the card that is open now.
closeMessageBoxes() {
    local box
    while box="$(xdotool search --onlyvisible --name '^HGS_Player$' 2>/dev/null | head -n 1)" &&
        [ -n "$box" ]; do
        xdotool windowactivate --sync "$box" key --clearmodifiers Return
        waitIdle "$1"
    done
}

# The Update button's centre, in pixels from the window's top-left corner.
updateX=140
updateY=200

printf '%-10s %12s %10s\n' "lines" "chat bytes" "VmHWM"
for lines in "${sizes[@]}"; do
    run="$work/run-$lines"
    mkdir -p "$run"
    "$build/bin/write_synthchat" "$lines" "$run/chat.log"
    (cd "$run" && WADAPI_REPLAY="$run/chat.log" QT_QPA_PLATFORM=xcb \
        exec "$build/bin/hgs-player" >"$run/out.log" 2>&1) &
    player=$!
    pids+=("$player")
    window=""
    for _ in $(seq 100); do
        window="$(xdotool search --onlyvisible --name '^Hogsnort - Player Card' 2>/dev/null | head -n 1)" || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "peak_memory: the card's window did not appear" >&2; exit 1; }
    waitIdle "$player"
    for _ in 1 2 3; do
        xdotool windowactivate --sync "$window" mousemove --window "$window" "$updateX" "$updateY" click 1
        waitIdle "$player"
        closeMessageBoxes "$player"
    done
    hwm="$(awk '/^VmHWM/ { print $2 " " $3 }' "/proc/$player/status")"
    printf '%-10s %12s %10s\n' "$lines" "$(stat -c %s "$run/chat.log")" "$hwm"
    kill "$player"
    wait "$player" 2>/dev/null || true
done
