#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built, and once more under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${HGS_BUILD_DIR:-$root/build}"
"$root/scripts/deps.sh" --test

HGS_BUILD_DIR="$build" "$root/scripts/build.sh" -DHGS_WERROR=ON -DHGS_BUILD_TESTS=ON
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"

HGS_BUILD_DIR="$build-sanitize" "$root/scripts/build.sh" -DHGS_WERROR=ON -DHGS_SANITIZE=ON \
    -DHGS_BUILD_TESTS=ON -DHGS_BUILD_BENCH=OFF
ctest --test-dir "$build-sanitize" --output-on-failure --parallel "$(nproc)"
