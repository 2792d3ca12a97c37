#!/usr/bin/env bash
# Installs what is missing, builds into build/package with the prefix /usr, and makes the Debian
# package build/package/hgs-player_<version>_<arch>.deb with CPack. Builds with Debian's build
# flags when they are exported (dpkg-buildflags --export=sh). Prints the package's path last.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/package"
"$root/scripts/deps.sh" --package
"$root/scripts/build.sh" package
rm -f "$build"/hgs-player_*.deb
(cd "$build" && cpack -G DEB)
ls "$build"/hgs-player_*.deb
