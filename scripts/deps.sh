#!/usr/bin/env bash
# Installs the Debian packages z7x needs (once; later runs skip what is there).
#   scripts/deps.sh run    what building and running z7x needs (run.sh)
#   scripts/deps.sh test   that and what building and running the tests needs (test.sh)
set -euo pipefail
run=(build-essential cmake pkg-config libncurses-dev ncurses-term libpng-dev nlohmann-json3-dev
  libunicorn-dev)
test=(clang clang-format libgtest-dev libgmock-dev libbenchmark-dev tmux man-db dosbox xvfb xdotool
  mtools zip unzip lintian)
case "${1:-run}" in
  run) packages=("${run[@]}") ;;
  test) packages=("${run[@]}" "${test[@]}") ;;
  *) echo "usage: scripts/deps.sh run|test" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "deps.sh: installing the Debian packages z7x needs: ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
