#!/usr/bin/env bash
# Sets up, builds and runs z7x on the simulated board; arguments go to z7x.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target z7x >/dev/null
exec build/z7x "$@"
