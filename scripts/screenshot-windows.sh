#!/usr/bin/env bash
# Pictures of the Windows card beside the Linux card's, for docs/: the Windows card under Wine at
# 96 and 144 dots per inch (docs/card-windows-96.png, docs/card-windows-144.png), in the middle
# of the same game against the built-in room as scripts/screenshot.sh plays, and the Linux card
# at one and a half device pixels to the pixel (docs/card-linux-150.png) beside docs/card.png.
# Builds build/test (the Windows card, its driver) and build/tools (the Linux screenshot tool).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
docs="${1:-$root/docs}"
"$root/scripts/deps.sh" --test
"$root/scripts/build.sh" test >/dev/null
"$root/scripts/build.sh" tools >/dev/null
windows="$root/build/test/windows"
work="$(mktemp -d)"
winecard=(bash "$root/tests/win32/card/winecard.sh")
trap '"${winecard[@]}" stop "$work/session"; rm -rf "$work"' EXIT
"${winecard[@]}" start "$work/session" >/dev/null

# The game of scripts/screenshot.sh: the same room, seed and names.
export WADAPI_SEED=11 WADAPI_PLAYER=Porkchop WADAPI_HOST=Truffle WADAPI_BUSY=0
unset WADAPI_REPLAY
mkdir -p "$docs"
for dpi in 96 144; do
    mkdir -p "$work/card$dpi"
    (cd "$work/card$dpi" && "${winecard[@]}" run "$work/session" --dpi "$dpi" \
        "$windows/tests-card/cardprobe.exe" screenshot "$windows/card/hgs-player.exe" \
        "$docs/card-windows-$dpi.png")
done
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1.5 "$root/build/tools/bin/hgs-screenshot" \
    "$docs/card-linux-150.png"
echo "screenshot: wrote $docs/card-windows-96.png, card-windows-144.png and card-linux-150.png"
