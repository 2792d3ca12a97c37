#!/usr/bin/env bash
# CI: the Windows card as a player gets it. Makes the installer and the portable zip
# (scripts/package-windows.sh), then installs and uninstalls that installer silently under Wine in
# a throwaway prefix and starts the installed card from its shortcut, with the installer's test
# (tests/win32/install/check_installer.sh) and the probe that the test build made. Run after
# scripts/test.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
probe="$root/build/test/windows/tests-win32-install/installprobe.exe"
[ -f "$probe" ] || { echo "package-windows: FAIL: no $probe: run scripts/test.sh first"; exit 1; }
packages=()
while IFS= read -r line; do
    printf '%s\n' "$line" >&2
    packages+=("$line")
done < <("$root/scripts/package-windows.sh")
setup="${packages[-2]}" zip="${packages[-1]}"
[ -f "$setup" ] && [ -f "$zip" ] || { echo "package-windows: FAIL: no installer or zip made"; exit 1; }
ls -l "$setup" "$zip"

version="$(basename "$setup")"
version="${version#hgs-player-}"
version="${version%-setup.exe}"
prefix="$(mktemp -d)/wineprefix"
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; rm -rf "$(dirname "$prefix")"' EXIT
cmake -DACTION=make -DPREFIX="$prefix" -P "$root/tests/bridge/wineprefix.cmake"
WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d" \
    bash "$root/tests/win32/install/check_installer.sh" "$setup" "$zip" "$probe" "$version"
