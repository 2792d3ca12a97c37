#!/usr/bin/env bash
# Installs what is missing, builds, and starts the card against the built-in chat room.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${HGS_BUILD_DIR:-$root/build}"
"$root/scripts/deps.sh"
# The card and the built-in chat room alone: the tests need packages that running does not.
HGS_BUILD_DIR="$build" "$root/scripts/build.sh" -DHGS_BUILD_TESTS=OFF -DHGS_BUILD_BENCH=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run: no display found (DISPLAY and WAYLAND_DISPLAY are unset); start the card from a desktop session" >&2
    exit 1
fi
# The card writes its scratch file into the current folder; keep it out of the source tree.
mkdir -p "$build/run"
cd "$build/run"
exec "$build/bin/hgs-player" "$@"
