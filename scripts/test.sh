#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built (build/test), and once
# more under AddressSanitizer and UndefinedBehaviorSanitizer (build/sanitize). Installs and
# removes no package of the card's own: the package is tested by .ci/run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" --test
cd "$root"

"$root/scripts/build.sh" test
ctest --preset test --parallel "$(nproc)"

"$root/scripts/build.sh" sanitize
ctest --preset sanitize --parallel "$(nproc)"
