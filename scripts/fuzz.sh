#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each one for SECONDS (default
# 30) on a copy of its seed corpus in fuzz/corpus/. Fails when a target finds anything.
#   scripts/fuzz.sh            # 30 seconds each
#   scripts/fuzz.sh 600        # a long run: ten minutes each
#   scripts/fuzz.sh 60 autoexec profile
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZ7X_FUZZ=ON -DZ7X_BENCH=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  cp -r "fuzz/corpus/$t/." "$work/$t/"
  echo "== fuzz_$t for ${seconds}s"
  if ! (cd "$work" && "$OLDPWD/build-fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=60 \
        -rss_limit_mb=4096 -print_final_stats=1 "$work/$t" 2>"$work/$t.log"); then
    tail -40 "$work/$t.log"
    echo "fuzz_$t found a problem; the input is in $work (kept)"
    trap - EXIT
    status=1
  else
    grep -E "^stat::number_of_executed_units|DONE" "$work/$t.log" | tail -2
  fi
done
exit $status
