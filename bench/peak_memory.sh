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

me=peak_memory
pids=()
# shellcheck source=../.ci/cardgame.sh
source "$root/.ci/cardgame.sh"
for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
for program in hgs-player write_synthchat libwadapi.so; do
    [ -e "$build/bin/$program" ] || fail "$build/bin/$program is missing"
done

work="$(mktemp -d)"
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
startDesktop "$work"

# The Update button's centre, in pixels from the window's top-left corner.
updateX=140
updateY=200

printf '%-10s %12s %10s\n' "lines" "chat bytes" "VmHWM"
for lines in "${sizes[@]}"; do
    run="$work/run-$lines"
    mkdir -p "$run"
    "$build/bin/write_synthchat" "$lines" "$run/chat.log"
    launchCard "$run" "$run/out.log" env WADAPI_REPLAY="$run/chat.log" "$build/bin/hgs-player"
    window="$(awaitCardWindow)" || fail "the card's window did not appear"
    waitIdle "$player"
    for _ in 1 2 3; do
        # Its lines of the boxes closed would come between the table's.
        click "$player" "$window" "$updateX" "$updateY" >/dev/null
    done
    hwm="$(awk '/^VmHWM/ { print $2 " " $3 }' "/proc/$player/status")"
    printf '%-10s %12s %10s\n' "$lines" "$(stat -c %s "$run/chat.log")" "$hwm"
    kill "$player"
    wait "$player" 2>/dev/null || true
done
