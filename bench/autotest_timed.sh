#!/usr/bin/env bash
# Times `z7x AUTOTEST DELAY -1` as a whole process: every graphics mode test of a Z7730 with
# 4 MB once, no pauses, headless (an empty key script, the virtual clock, no screen record).
# Usage: bench/autotest_timed.sh [Z7X-BINARY] [RUNS]   (defaults: build/z7x, 5 runs)
# Prints each run's wall time and the median, in seconds.
set -euo pipefail
binary="${1:-$(dirname "$0")/../build/z7x}"
runs="${2:-5}"
drive="$(mktemp -d)"
trap 'rm -rf "$drive"' EXIT
times=()
for ((i = 1; i <= runs; i++)); do
    start=$(date +%s.%N)
    "$binary" --chip=z7730 --vram=4m --drive-c="$drive" --clock=virtual --keys= \
        AUTOTEST DELAY -1 >/dev/null
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    times+=("$t")
    printf 'run %d: %.3f s\n' "$i" "$t"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}')
printf 'median of %d runs: %.3f s\n' "$runs" "$median"
