#!/usr/bin/env bash
# Builds the card (build/run, as scripts/run.sh) and saves a picture of it in the middle of a
# game against the stand-in chat room to docs/card.png (or the path given), rendered offscreen
# so that no display is needed. Needs only what scripts/deps.sh installs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/run"
output="${1:-$root/docs/card.png}"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" run
mkdir -p "$(dirname "$output")"
QT_QPA_PLATFORM=offscreen "$build/bin/hgs-screenshot" "$output"
echo "screenshot: wrote $output"
