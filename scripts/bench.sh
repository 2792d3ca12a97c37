#!/usr/bin/env bash
# Installs what is missing, builds, and runs the chat scan benchmark; prints time per scan,
# bytes per second and the ratio scan / floor. Extra arguments go to Google Benchmark. Then the
# bridge benchmark: the chat library through Wine against in-process, as ratios of medians.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${HGS_BUILD_DIR:-$root/build}"
"$root/scripts/deps.sh" --test
HGS_BUILD_DIR="$build" "$root/scripts/build.sh" -DHGS_BUILD_BENCH=ON
"$build/bin/bench_scanchat" --benchmark_min_time=0.2 "$@"
"$build/bin/bench_bridge"
