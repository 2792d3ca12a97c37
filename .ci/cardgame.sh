# shellcheck shell=bash
# Sourced by the scripts that play the card as a player does, under Xvfb and openbox with xdotool:
# the desktop, the waits for the card to settle, its window and message boxes, clicks, its close
# and what the chat of a game must hold.
# Before sourcing: `me` (the name that the script's lines begin with) and `pids` (what the script
# ends on exit; the desktop's processes and the cards join it). Where the card's bridge runs under
# Wine, set watchWine=1: the Wine server is no descendant of the card, and counts as its work too.

fail() {
    echo "$me: FAIL: $*" >&2
    exit 1
}

# Starts Xvfb on a free display and openbox on it, and points DISPLAY at it; the X server's log
# goes into the given folder.
startDesktop() {
    local display
    exec {displayfd}<> <(:)
    Xvfb -displayfd "$displayfd" -screen 0 800x600x24 -nolisten tcp 2>"$1/xvfb.log" &
    pids+=($!)
    read -r -t 10 display <&"$displayfd" || fail "Xvfb did not start"
    export DISPLAY=":$display"
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
}

# The CPU time that the process and its descendants (the bridge under Wine) have used so far, and
# with watchWine=1 this user's Wine server too, in clock ticks.
cpuTicks() {
    local all=("$1") i=0 child
    while [ "$i" -lt "${#all[@]}" ]; do
        for child in $(pgrep -P "${all[$i]}"); do all+=("$child"); done
        i=$((i + 1))
    done
    if [ "${watchWine:-0}" = 1 ]; then
        for child in $(pgrep -u "$(id -u)" -x wineserver); do all+=("$child"); done
    fi
    for child in "${all[@]}"; do cat "/proc/$child/stat" 2>/dev/null; done |
        awk '{ sum += $14 + $15 } END { print sum + 0 }'
}

# Returns once the process (as cpuTicks counts it) has used no CPU for half a second.
waitIdle() {
    local before after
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

# The card's message box that is open now, if any.
messageBox() { xdotool search --onlyvisible --name '^HGS_Player$' 2>/dev/null | head -n 1; }

# Closes every message box of the card (process PID) that is open now, and says so for each.
closeMessageBoxes() {
    local box
    while box="$(messageBox)" && [ -n "$box" ]; do
        echo "$me:   closing a box"
        xdotool windowactivate --sync "$box" key --clearmodifiers Return
        sleep 0.5
        waitIdle "$1"
    done
}

# Clicks the centre of a button, given in pixels from the window's top-left corner, waits for the
# card to settle and closes the boxes it opened. Usage: click PID WINDOW X Y
click() {
    xdotool windowactivate --sync "$2" mousemove --window "$2" "$3" "$4" click 1
    sleep 0.5
    waitIdle "$1"
    closeMessageBoxes "$1"
}

# Starts the card's command line in the given folder on this desktop, its output into LOG; its
# process id is then in `player`. Usage: launchCard FOLDER LOG COMMAND...
launchCard() {
    local folder="$1" log="$2"
    shift 2
    (cd "$folder" && QT_QPA_PLATFORM=xcb exec "$@" >"$log" 2>&1) &
    player=$!
    pids+=("$player")
}

# Prints the card's window once it shows; fails after thirty seconds without one.
awaitCardWindow() {
    local window
    for _ in $(seq 600); do
        window="$(xdotool search --onlyvisible --name '^Hogsnort - Player Card' 2>/dev/null | head -n 1)" || true
        [ -n "$window" ] && { echo "$window"; return 0; }
        sleep 0.05
    done
    return 1
}

# Closes the card's window as a player does (Alt+F4) and returns the card's status; fails when
# the card still runs ten seconds later. Usage: closeCard NAME PID WINDOW
closeCard() {
    xdotool windowactivate --sync "$3" key --clearmodifiers alt+F4
    for _ in $(seq 100); do
        kill -0 "$2" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$2" 2>/dev/null && fail "$1: the card did not close"
    wait "$2"
}

# Checks the chat that the card last read (its scratch file) after a game of NAME: the host
# confirmed the registration and reported two rolls. Usage: checkGameChat NAME CHAT
checkGameChat() {
    [ -f "$2" ] || fail "$1: the card read no chat into $2"
    grep -qF "You're Registered." "$2" || fail "$1: the host confirmed no registration"
    [ "$(LC_ALL=C grep -c -F "$(printf 'h\xF5g\x9A\xF1\xF5rt\xF8PIG1\xF8')" "$2")" -ge 2 ] ||
        fail "$1: fewer than two roll reports in the chat"
}
