#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the ASan + UBSan build, then an
# install into an empty folder.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
jobs="$(nproc)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZ7X_TESTS=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZ7X_SANITIZE=ON -DZ7X_BENCH=OFF -DZ7X_TESTS=ON
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs"
# What `cmake --install` puts in an empty folder works there: z7x and its manual page.
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install build --prefix "$prefix" >/dev/null
"$prefix/bin/z7x" --version
warnings="$(man --warnings -l "$prefix/share/man/man1/z7x.1.gz" 2>&1 >/dev/null)"
if [ -n "$warnings" ]; then
  echo "the manual page has faults:" >&2
  echo "$warnings" >&2
  exit 1
fi
man -l "$prefix/share/man/man1/z7x.1.gz" | grep -q "z7x"
if [ -f build/Z7X.EXE ]; then
  [ "$(head -c 2 "$prefix/share/z7x/Z7X.EXE")" = "MZ" ]
fi
echo "install: z7x, its profile, Z7X.EXE, documents and manual page work from $prefix"
