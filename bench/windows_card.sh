#!/usr/bin/env bash
# The Windows card under Wine beside the Linux card, each with the built-in room in its process,
# on one virtual X server with openbox (tests/win32/card/winecard.sh makes the prefix and the
# desktop):
#   - start to window shown: from the program's start to its window mapped on the X server, the
#     Windows card on a warm prefix (its Wine server up, one start done before), both timed alike
#     from outside;
#   - a click's repaint: Update on a replayed chat of 32,767 lines, from the click to the command's
#     end and everything it changed painted, both cards painting to that X server and timed the
#     same way: the click runs the command to its end before it returns, then the paints the
#     command left waiting are made, as each card's event loop makes them. bench_cardclick times
#     the Linux card in its own process; cardprobe.exe times the Windows card from another
#     process in the prefix (nothing of ours runs inside the card): the click is a sent message
#     that returns once the card has run the command, and the paints are watched through the
#     card's update regions. Beside each click it times a message that does nothing the same
#     way, which is what reaching the card and watching it cost; that is taken off the Windows
#     card's figures, and printed.
# Each card's scratch file must hold the whole chat afterwards, so that both scanned all of it.
# Rounds run the two cards in turn, the order swapped each round; the figures are medians of all
# samples, each ratio the Windows card's over the Linux card's (above 1: the Windows card is
# slower). Usage: bench/windows_card.sh [ROUNDS] (default 7); run by hand or from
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
# Each prints a click's milliseconds a line; the Windows side a second field, the empty message's.
linuxClicks() {
    (cd "$work/linux" && WADAPI_REPLAY="$work/chat.txt" \
        "$build/bin/bench_cardclick" "$clicksPerRound" 2>"$work/linux/clicks.log") || {
        echo "windows_card: bench_cardclick failed: $(cat "$work/linux/clicks.log")" >&2
        exit 1
    }
}
windowsClicks() {
    # The room under Wine opens the chat by its Windows name, on the prefix's Z: drive.
    local chat="Z:${work//\//\\}\\chat.txt"
    (cd "$work/windows" && WADAPI_REPLAY="$chat" wine "$cardprobe" updates "$windowsCard" \
        "$clicksPerRound" 2>"$work/windows/clicks.log" | tr -d '\r') || {
        echo "windows_card: cardprobe failed: $(cat "$work/windows/clicks.log")" >&2
        exit 1
    }
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The samples' lowest and highest, as "LOW-HIGH".
range() { sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%.2f-%.2f", low, high }'; }

"$build/bin/write_synthchat" "$lines" "$work/chat.txt"
# Warm: the Wine server and the prefix's own processes up, each card started once.
windowsStart >/dev/null
linuxStart >/dev/null
# One sample a line: the round, the milliseconds (for the Windows card's clicks, then the empty
# message's).
for file in linux.start windows.start linux.click windows.click; do : >"$work/$file"; done
for round in $(seq "$rounds"); do
    if ((round % 2)); then order=(linux windows); else order=(windows linux); fi
    for side in "${order[@]}"; do
        shown="$("${side}Start")"
        echo "$round $shown" >>"$work/$side.start"
        "${side}Clicks" | sed "s/^/$round /" >>"$work/$side.click"
    done
done
chatSize="$(stat -c %s "$work/chat.txt")"
for side in linux windows; do
    scanned="$(stat -c %s "$work/$side/temp.tmp" 2>/dev/null || echo 0)"
    ((scanned >= chatSize)) || {
        echo "windows_card: the $side card's scan held $scanned bytes of the chat's $chatSize" >&2
        exit 1
    }
done

# A measure's samples, "ROUND MILLISECONDS" a line: one field of one side's samples, less
# another field when given. Usage: samples FILE FIELD [LESS_FIELD]
samples() { awk -v f="$2" -v less="${3:-0}" '{ print $1, $f - (less ? $less : 0) }' "$1"; }

# Prints a measure's medians on each side, the ratio of the medians and the spread: the samples'
# range on each side and the range of the rounds' ratios of medians.
# Usage: report LABEL WHAT LINUX_FIELD WINDOWS_FIELD [WINDOWS_LESS_FIELD]
report() {
    local label="$1" linux windows spread
    samples "$work/linux.$2" "$3" >"$work/linux.measure"
    samples "$work/windows.$2" "$4" "${5:-}" >"$work/windows.measure"
    linux="$(cut -d' ' -f2 <"$work/linux.measure" | median)"
    windows="$(cut -d' ' -f2 <"$work/windows.measure" | median)"
    spread="$(for round in $(seq "$rounds"); do
        awk -v w="$(awk -v r="$round" '$1 == r { print $2 }' "$work/windows.measure" | median)" \
            -v l="$(awk -v r="$round" '$1 == r { print $2 }' "$work/linux.measure" | median)" \
            'BEGIN { print w / l }'
    done | range)"
    printf '%s\n' "$label"
    printf '  Linux card              %8.2f ms  (samples %s)\n' "$linux" \
        "$(cut -d' ' -f2 <"$work/linux.measure" | range)"
    printf '  Windows card under Wine %8.2f ms  (samples %s)\n' "$windows" \
        "$(cut -d' ' -f2 <"$work/windows.measure" | range)"
    printf '  ratio Windows / Linux   %8.2f     (rounds %s)\n' \
        "$(awk -v w="$windows" -v l="$linux" 'BEGIN { print w / l }')" "$spread"
}
echo "windows_card: $rounds rounds, each side 1 start and $clicksPerRound clicks a round, medians;" \
    "ratios above 1: the Windows card is slower; load average $(uptime | sed 's/.*load average: //')"
report "start to window shown (warm prefix), both from outside" start 2 2
# The Windows card's sample less what the empty message beside it cost, timed the same way.
report "Update at $lines lines, click to the command's end, less one message to the card" \
    click 2 2 4
# Watching the paints from another process under Wine costs more than the paints themselves, so
# this one is coarse; the command's end is the figure taken alike on both sides.
report "Update at $lines lines, click to painted, less watching the paints from outside" \
    click 3 3 5
echo "of the Windows card's figures, cardprobe's own: one message to the card" \
    "$(samples "$work/windows.click" 4 | cut -d' ' -f2 | median) ms, one watched to painted" \
    "$(samples "$work/windows.click" 5 | cut -d' ' -f2 | median) ms; as measured:" \
    "$(samples "$work/windows.click" 2 | cut -d' ' -f2 | median) ms to the command's end," \
    "$(samples "$work/windows.click" 3 | cut -d' ' -f2 | median) ms to painted"
