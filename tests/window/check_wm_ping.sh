#!/usr/bin/env bash
# Whether the card keeps answering the window manager while a command waits. Under openbox in a
# virtual X server, WMPING sends the card's window _NET_WM_PING every 200 ms and times the answers:
#   busy wait       Roll The Pigs against the built-in room while the chat client answers busy
#                   through the whole back-off of a send;
#   through bridge  Update through the bridge program under Wine, against the echo library with a
#                   fetch that takes three seconds.
# Each row prints its longest answer; an answer later than LIMIT_MS (default 1000) fails it.
#
# Usage: check_wm_ping.sh PROGRAM WMPING ECHO_LIBRARY [LIMIT_MS]
# PROGRAM's folder holds the built-in room (libwadapi.so) and the bridge program. Exits 77
# (skipped) when the X server, the window manager or the X tools are not installed; the bridge row
# is skipped when Wine or the cross build is missing. Wine runs in $WINEPREFIX when it is set,
# else in a prefix of the check's own, made anew and removed at the end.
set -uo pipefail
program="$(readlink -f "$1")"
wmping="$(readlink -f "$2")"
echoLibrary="$(readlink -m "$3")"
limit="${4:-1000}"

# shellcheck source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
requireTools Xvfb openbox xprop xdotool

# The Wine prefix that the check made, if it made one: its server goes before the work folder.
ownPrefix=""
endMore() {
    if [ -n "$ownPrefix" ]; then WINEPREFIX="$ownPrefix" wineserver -k 2>/dev/null; fi
}

# The CPU time that the process and its children (the bridge) have used so far, in clock ticks.
cpuTicks() {
    local pid total=0
    for pid in "$1" $(pgrep -P "$1"); do
        [ -r "/proc/$pid/stat" ] && total=$((total + $(awk '{ print $14 + $15 }' "/proc/$pid/stat")))
    done
    echo "$total"
}

# Waits up to thirty seconds for the process and its children to use no CPU for half a second:
# the card has settled after its start, and the bridge too.
awaitIdle() {
    local before after
    before="$(cpuTicks "$1")"
    for _ in $(seq 60); do
        sleep 0.5
        after="$(cpuTicks "$1")"
        [ "$after" = "$before" ] && return 0
        before="$after"
    done
    return 1
}

# Asks the card to end and kills it when it does not within five seconds.
stopCard() {
    kill "$1" 2>/dev/null
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

startXSession

# A settings folder of the check's own, in which the card has already told of the built-in room:
# no notice box at start.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/hgs-player"
printf '[General]\nbuiltInRoomTold=true\n' >"$XDG_CONFIG_HOME/hgs-player/hgs-player.conf"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

title="Hogsnort - Player Card 1.1"

# Starts the card with the given arguments in a folder of the row's own, waits until its window is
# shown and the card has settled, clicks the button at the given place, pings the window for the
# given time from the click and checks that the command ran to a message box.
# Usage: pingRow NAME X Y MILLISECONDS [ARGUMENT...]
pingRow() {
    local name="$1" x="$2" y="$3" duration="$4"
    shift 4
    local run="$work/$name"
    mkdir -p "$run"
    (cd "$run" && exec env QT_QPA_PLATFORM=xcb "$program" "$@") >"$run/card.log" 2>&1 &
    local card=$!
    pids+=("$card")
    await xdotool search --onlyvisible --name "^$title\$" ||
        fail "$name: no card window: $(cat "$run/card.log")"
    local window
    window="$(xdotool search --onlyvisible --name "^$title\$" | head -n1)"
    awaitIdle "$card" || fail "$name: the card did not settle after its start"
    # The idle card answers: the pings reach it and its answers reach us.
    "$wmping" --title "$title" --for 400 --limit "$limit" >"$run/idle.log" ||
        fail "$name: the idle card does not answer the ping: $(cat "$run/idle.log")"

    xdotool windowactivate --sync "$window" mousemove --window "$window" "$x" "$y" click 1 ||
        fail "$name: the button could not be clicked"
    "$wmping" --title "$title" --for "$duration" --limit "$limit" | sed "s/^wmping: /$name: /"
    local status=${PIPESTATUS[0]}
    # The click ran the command: it ends with a message box.
    await xdotool search --onlyvisible --name '^HGS_Player$' ||
        fail "$name: the command showed no message box: $(cat "$run/card.log")"
    stopCard "$card"
    ((status == 2)) && fail "$name: the card's window could not be pinged"
    if ((status != 0)); then
        echo "$name: FAIL: the card's window did not answer each ping within $limit ms"
        late+=("$name")
    fi
}
# The rows whose pings were answered late or not at all.
late=()

# The built-in room beside the card reports busy for a thousand attempts of each send: more than
# the send's whole back-off takes.
WADAPI_BUSY=1000 WADAPI_SEED=1 pingRow "busy wait" 72 120 2500

bridge="$(dirname "$program")/hgs-wadapi-bridge.exe"
if ! command -v wine >/dev/null; then
    echo "through bridge: skipped: wine not found (Debian packages wine, wine32)"
elif [ ! -e "$bridge" ] || [ ! -e "$echoLibrary" ]; then
    echo "through bridge: skipped: the bridge program or the echo library was not cross-built"
else
    export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    if [ -z "${WINEPREFIX:-}" ]; then
        ownPrefix="$work/wineprefix"
        export WINEPREFIX="$ownPrefix"
        (unset DISPLAY && wine wineboot --init && wineserver -w) >"$work/wineboot.log" 2>&1 ||
            fail "wineboot could not make a prefix: $(cat "$work/wineboot.log")"
    fi
    ECHOWADAPI_FETCH_DELAY_MS=3000 pingRow "through bridge" 140 200 3500 \
        --bridge --library "$echoLibrary"
fi
((${#late[@]} == 0)) || fail "answered late: ${late[*]}"
echo "PASS"
