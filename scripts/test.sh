#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" -DHGS_WERROR=ON
ctest --test-dir "${HGS_BUILD_DIR:-$root/build}" --output-on-failure --parallel "$(nproc)"
