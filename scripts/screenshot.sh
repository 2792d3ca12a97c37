#!/usr/bin/env bash
# Builds the card and saves a picture of it in the middle of a game against the stand-in chat
# room to docs/card.png (or the path given), rendered offscreen so that no display is needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${HGS_BUILD_DIR:-$root/build}"
output="${1:-$root/docs/card.png}"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" -DHGS_BUILD_TOOLS=ON >/dev/null
mkdir -p "$(dirname "$output")"
QT_QPA_PLATFORM=offscreen "$build/bin/hgs-screenshot" "$output"
echo "screenshot: wrote $output"
