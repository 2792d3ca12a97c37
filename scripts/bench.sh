#!/usr/bin/env bash
# Installs what is missing, builds into build/bench, and runs the chat scan benchmark; prints
# time per scan, bytes per second and the ratio scan / floor. Extra arguments go to Google
# Benchmark. Then the bridge benchmark: the chat library through Wine against in-process, as
# ratios of medians; last, the Windows card under Wine against the Linux card.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
"$root/scripts/deps.sh" --test
"$root/scripts/build.sh" bench
"$build/bin/bench_scanchat" --benchmark_min_time=0.2 "$@"
"$build/bin/bench_bridge"
# The Windows card under Wine against the Linux card: its start and a click at 32,767 lines.
"$root/bench/windows_card.sh"
