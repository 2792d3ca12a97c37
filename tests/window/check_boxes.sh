#!/usr/bin/env bash
# The card's boxes as a real X11 window manager sees them: starts the program under openbox in a
# virtual X server with settings of its own, so that it tells the built-in room's notice at its
# start, then registers with the built-in room's host for the "registered" box. Each box is a
# modal dialog for the card's window, centred over the card and stacked above it.
# Usage: check_boxes.sh PROGRAM. Exits 77 (skipped) when the X server, the window manager or the
# X tools are not installed.
set -uo pipefail
program="$1"

# shellcheck source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
requireTools Xvfb openbox xprop xwininfo xdotool
startXSession

# The frame's left, top, right and bottom edges: the window's inside grown by the frame that the
# window manager drew around it.
frameOf() {
    local x y width height left right top bottom
    x="$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')"
    y="$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')"
    width="$(xwininfo -id "$1" | sed -n 's/.*Width: *//p')"
    height="$(xwininfo -id "$1" | sed -n 's/.*Height: *//p')"
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo "$((x - left)) $((y - top)) $((x + width + right)) $((y + height + bottom))"
}

# The one visible box, once the window manager has framed it.
awaitBox() {
    await sh -c "xdotool search --onlyvisible --name '^HGS_Player\$' | grep -q ." ||
        fail "no box: $(cat "$work/card.log")"
    box="$(xdotool search --onlyvisible --name '^HGS_Player$' | head -n1)"
    await sh -c "xprop -id $box _NET_FRAME_EXTENTS | grep -q =" || fail "openbox never framed the box"
}

checkBox() {
    local what="$1"
    xprop -id "$box" WM_TRANSIENT_FOR | grep -q "$(printf '0x%x' "$card")" ||
        fail "the $what box is not transient for the card: $(xprop -id "$box" WM_TRANSIENT_FOR)"
    xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "the $what box is not modal"
    read -r _ functions decorations _ < <(xprop -id "$box" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
    (((functions & 0x18) == 0 && (decorations & 0x60) == 0)) ||
        fail "the $what box asks for minimise or maximise: $(xprop -id "$box" _MOTIF_WM_HINTS)"
    read -r cl ct cr cb < <(frameOf "$card")
    read -r bl bt br bb < <(frameOf "$box")
    echo "$what box: frame $bl,$bt-$br,$bb over the card's $cl,$ct-$cr,$cb"
    local dx=$(((bl + br) - (cl + cr))) dy=$(((bt + bb) - (ct + cb)))
    ((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2)) ||
        fail "the $what box is not centred over the card (off by $((dx / 2)), $((dy / 2)))"
    # Stacked from the bottom up: the box after the card.
    local stacking
    stacking="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')"
    local order=""
    for each in $stacking; do
        ((each == card)) && order+="card "
        ((each == box)) && order+="box "
    done
    [[ "$order" == "card box " ]] || fail "the $what box is not above the card: $order"
}

mkdir -p "$work/config" "$work/state" "$work/runtime"
chmod 700 "$work/runtime"
(cd "$work" && exec env QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" \
    XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime" WADAPI_BUSY=0 "$program") \
    >"$work/card.log" 2>&1 &
pids+=($!)
title="Hogsnort - Player Card"
await sh -c "xdotool search --onlyvisible --name '^$title' | grep -q ." ||
    fail "no card window: $(cat "$work/card.log")"
card="$(xdotool search --onlyvisible --name "^$title" | head -n1)"

awaitBox
checkBox "start"
xdotool windowactivate --sync "$box" key Return
await sh -c "! xdotool search --onlyvisible --name '^HGS_Player\$' | grep -q ." ||
    fail "the box at start did not close"

# Register: the built-in room's host is new to the card.
xdotool windowactivate --sync "$card" key space
awaitBox
checkBox "registered"
echo "PASS"
