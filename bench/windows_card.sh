#!/usr/bin/env bash
# The Windows card under Wine beside the Linux card, each with the built-in room in its process,
# on one virtual X server with openbox (tests/win32/card/winecard.sh makes the prefix and the
# desktop):
#   - start to window shown: from the program's start to its window mapped on the X server, the
#     Windows card on a warm prefix (its Wine server up, one start done before), both timed alike
#     from outside;
#   - a click's repaint: Update on a replayed chat of 32,767 lines, from the click to the command's
#     end and the window painted anew, each card timed in its own process (cardprobe.exe for the
#     Windows card, bench_cardclick for the Linux card's).
# Rounds run the two cards in turn, the order swapped each round; the ratios come from the
# medians of all samples. Usage: bench/windows_card.sh [ROUNDS] (default 7); run by hand or from
# scripts/bench.sh, after `scripts/build.sh bench`, or set BUILD to another build folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-7}"
build="$(realpath "${BUILD:-$root/build/bench}")"
clicksPerRound=3
lines=32767
title='^Hogsnort - Player Card'

windowsCard="$build/windows/card/hgs-player.exe"
cardprobe="$build/windows/tests-card/cardprobe.exe"
for needed in "$windowsCard" "$cardprobe" "$build/bin/hgs-player" "$build/bin/bench_cardclick" \
    "$build/bin/write_synthchat"; do
    [ -f "$needed" ] || {
        echo "windows_card: $needed is not built (scripts/build.sh bench)" >&2
        exit 1
    }
done
command -v xdotool >/dev/null || {
    echo "windows_card: xdotool not found (scripts/deps.sh --test)" >&2
    exit 1
}

work="$(mktemp -d)"
session="$work/session"
winecard=(bash "$root/tests/win32/card/winecard.sh")
trap '"${winecard[@]}" stop "$session"; rm -rf "$work"' EXIT
"${winecard[@]}" start "$session" >/dev/null
DISPLAY=":$(head -n1 "$session/display")"
export DISPLAY WINEPREFIX="$session/prefix" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
# The Linux card's settings and its notice of the built-in room, apart from the player's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME" "$work/linux" "$work/windows"
export WADAPI_SEED=1 WADAPI_PLAYER=Porkchop WADAPI_CHATTER=0

now() { date +%s%N; }

# Starts a card in FOLDER, prints the milliseconds until its window shows, and closes it again.
# Usage: startTime FOLDER COMMAND...
startTime() {
    local folder="$1" begin shown window card
    shift
    begin="$(now)"
    (cd "$folder" && exec "$@" >"$folder/card.log" 2>&1) &
    card=$!
    until window="$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n1)" &&
        [ -n "$window" ]; do
        kill -0 "$card" 2>/dev/null || {
            echo "windows_card: $1 ended before its window showed: $(cat "$folder/card.log")" >&2
            exit 1
        }
    done
    shown="$(now)"
    # A first start's notice of the built-in room.
    sleep 0.3
    for box in $(xdotool search --onlyvisible --name '^HGS_Player$' 2>/dev/null); do
        xdotool windowactivate --sync "$box" key --clearmodifiers Return 2>/dev/null || true
    done
    for tick in $(seq 0 99); do
        ((tick % 10 == 0)) && xdotool windowactivate "$window" key --clearmodifiers alt+F4 2>/dev/null
        kill -0 "$card" 2>/dev/null || break
        sleep 0.1
    done
    kill "$card" 2>/dev/null || true
    wait "$card" 2>/dev/null || true
    echo $(((shown - begin) / 1000000))
}

linuxStart() { startTime "$work/linux" "$build/bin/hgs-player"; }
windowsStart() { startTime "$work/windows" wine "$windowsCard"; }
linuxClicks() {
    (cd "$work/linux" && QT_QPA_PLATFORM=offscreen WADAPI_REPLAY="$work/chat.txt" \
        "$build/bin/bench_cardclick" "$clicksPerRound" 2>/dev/null)
}
windowsClicks() {
    (cd "$work/windows" && WADAPI_REPLAY="$work/chat.txt" wine "$cardprobe" updates \
        "$windowsCard" "$clicksPerRound" 2>/dev/null | tr -d '\r')
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

"$build/bin/write_synthchat" "$lines" "$work/chat.txt"
# Warm: the Wine server and the prefix's own processes up, each card started once.
windowsStart >/dev/null
linuxStart >/dev/null
: >"$work/linux.start"
: >"$work/windows.start"
: >"$work/linux.click"
: >"$work/windows.click"
for round in $(seq "$rounds"); do
    if ((round % 2)); then order=(linux windows); else order=(windows linux); fi
    for side in "${order[@]}"; do
        "${side}Start" >>"$work/$side.start"
        "${side}Clicks" >>"$work/$side.click"
    done
done

report() {
    local what="$1" unit="$2" linux windows
    linux="$(median <"$work/linux.$what")"
    windows="$(median <"$work/windows.$what")"
    printf '%-28s Linux %9.2f %s   Windows under Wine %9.2f %s   ratio %6.2f\n' "$3" "$linux" \
        "$unit" "$windows" "$unit" "$(awk -v w="$windows" -v l="$linux" 'BEGIN { print w / l }')"
}
echo "windows_card: medians of $rounds rounds, Windows card / Linux card"
report start ms "start to window shown"
report click ms "Update at $lines lines"
