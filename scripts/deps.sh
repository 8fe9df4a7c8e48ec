#!/usr/bin/env bash
# Installs the Debian packages that building and testing z7x need (once; later runs skip it).
set -euo pipefail
packages=(build-essential cmake clang libgtest-dev libgmock-dev libbenchmark-dev
  libncurses-dev ncurses-term libpng-dev nlohmann-json3-dev libfreetype-dev tmux python3
  dosbox xvfb xdotool)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
