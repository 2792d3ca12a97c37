#!/usr/bin/env bash
# Configures and builds one preset of CMakePresets.json into build/PRESET; each script has its
# own, so that none undoes another's options. Extra arguments go to the configure step.
#   scripts/build.sh PRESET [CMAKE_ARGS...]      (presets: run test sanitize bench package)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 1 ] || { echo "usage: scripts/build.sh PRESET [CMAKE_ARGS...]" >&2; exit 2; }
preset="$1"
shift
cd "$root"
cmake --preset "$preset" "$@"
cmake --build --preset "$preset" --parallel
