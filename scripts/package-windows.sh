#!/usr/bin/env bash
# Installs what is missing, cross-builds the Windows card on its own (cmake/windows/ with
# mingw-w64, no tests) into build/package-windows/build, and writes the per-user installer and the
# portable zip for Windows players:
#   build/package-windows/hgs-player-<version>-setup.exe
#   build/package-windows/hgs-player-<version>-win32.zip
# Prints their paths last.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/package-windows"
"$root/scripts/deps.sh" --package
# The host's flags (dpkg-buildflags exports them) are not the cross compiler's.
cmake -E env --unset=CFLAGS --unset=CXXFLAGS --unset=CPPFLAGS --unset=LDFLAGS \
    cmake -G Ninja -S "$root/cmake/windows" -B "$out/build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHGS_WERROR=ON -DHGS_BUILD_TESTS=OFF -DHGS_BUILD_CORE_TESTS=OFF -DHGS_BUILD_BENCH=OFF \
    -DHGS_PACKAGE_OUTPUT_DIR="$out"
rm -f "$out"/hgs-player-*-setup.exe "$out"/hgs-player-*-win32.zip
cmake --build "$out/build" --target hgs_windows_packages --parallel
ls "$out"/hgs-player-*-setup.exe "$out"/hgs-player-*-win32.zip
