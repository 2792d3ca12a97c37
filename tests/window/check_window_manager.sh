#!/usr/bin/env bash
# The card as a real X11 window manager sees it: starts the program under openbox in a virtual X
# server and reads the window's properties back. Usage: check_window_manager.sh PROGRAM
# Exits 77 (skipped) when the X server, the window manager or the X tools are not installed.
set -uo pipefail
program="$1"

# shellcheck source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
requireTools Xvfb openbox xprop xwininfo xdotool
startXSession

(cd "$work" && exec env QT_QPA_PLATFORM=xcb "$program") >"$work/card.log" 2>&1 &
card=$!
pids+=("$card")
title="Hogsnort - Player Card"
await xdotool search --onlyvisible --name "^$title" || fail "no card window: $(cat "$work/card.log")"
window="$(xdotool search --onlyvisible --name "^$title" | head -n1)"
# Managed once openbox has said what the window allows.
await sh -c "xprop -id $window _NET_WM_ALLOWED_ACTIONS | grep -q ACTION_CLOSE" ||
    fail "openbox never managed the window"

actions="$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)"
echo "$actions"
for allowed in _NET_WM_ACTION_CLOSE _NET_WM_ACTION_MOVE; do
    grep -q "$allowed" <<<"$actions" || fail "the window manager does not allow $allowed"
done
for refused in _NET_WM_ACTION_RESIZE _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT; do
    grep -q "$refused" <<<"$actions" && fail "the window manager allows $refused"
done

# Motif hints: flags, functions, decorations. No minimise or maximise box, nor the functions.
motif="$(xprop -id "$window" _MOTIF_WM_HINTS)"
echo "$motif"
read -r _ functions decorations _ < <(sed 's/.*= //; s/,//g' <<<"$motif")
(((functions & 0x18) == 0)) || fail "the window asks for minimise or maximise: $motif"
(((decorations & 0x60) == 0)) || fail "the window asks for a minimise or maximise box: $motif"

hints="$(xprop -id "$window" WM_NORMAL_HINTS)"
echo "$hints"
grep -q "minimum size: 280 by 241" <<<"$hints" || fail "minimum size is not 280 x 241"
grep -q "maximum size: 280 by 241" <<<"$hints" || fail "maximum size is not 280 x 241"

# Asked to grow, the window keeps its size.
xdotool windowsize "$window" 400 300
sleep 0.5
xwininfo -id "$window" | grep -q "Width: 280" || fail "the window was resized"
xwininfo -id "$window" | grep -q "Height: 241" || fail "the window was resized"

icon="$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u)"
echo "$icon"
for size in 16 32 48 64 128; do
    grep -q "Icon ($size x $size)" <<<"$icon" || fail "no $size-pixel icon on the window"
done
xprop -id "$window" WM_CLASS | grep -q '"hgs-player"' || fail "WM_CLASS is not hgs-player"

# The window manager's close (Alt+F4 in openbox) ends the program normally. The key is sent again
# each second while the card runs: now and then the first one is lost on the way.
xdotool windowactivate --sync "$window" || fail "the window could not be activated"
for tick in $(seq 0 99); do
    if ((tick % 10 == 0)); then
        xdotool windowactivate "$window" key alt+F4 2>/dev/null
    fi
    kill -0 "$card" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$card" 2>/dev/null && fail "the card did not close on the window manager's close"
wait "$card"
status=$?
((status == 0)) || fail "the card ended with status $status: $(cat "$work/card.log")"
echo "PASS"
