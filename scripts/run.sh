#!/usr/bin/env bash
# Installs what is missing, builds into build/run, and starts the card against the built-in chat
# room. Extra arguments go to the card (e.g. --bridge).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/run"
"$root/scripts/deps.sh"
# The card and the built-in chat room alone: the tests need packages that running does not.
"$root/scripts/build.sh" run
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run: no display found (DISPLAY and WAYLAND_DISPLAY are unset); start the card from a desktop session" >&2
    exit 1
fi
# A configuration folder of its own, so that the player's settings file (a library set up with
# --remember) never takes the card away from the built-in room; --remember here writes there.
export XDG_CONFIG_HOME="$build/config"
# The card writes its scratch file into the current folder; keep it out of the source tree.
mkdir -p "$build/card"
cd "$build/card"
exec "$build/bin/hgs-player" "$@"
