#!/usr/bin/env bash
# The Debian package as a user gets it: made by the dist target of BUILD (default build/),
# checked by lintian (no error), installed with apt-get, z7x and its manual page found on the
# PATH and by man, the installed Z7X.EXE run on the emulated 386, then removed again. Runs as root or through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
cmake --build "$build" -j"$(nproc)" --target dist
shopt -s nullglob
packages=("$build"/dist/z7x_*.deb)
if [ ${#packages[@]} -ne 1 ]; then
  echo "check-package: expected one z7x_VERSION_ARCH.deb in $build/dist, found ${#packages[@]}" >&2
  exit 1
fi
deb="$(realpath "${packages[0]}")"
echo "check-package: $deb"
lintian --fail-on error "$deb"
if dpkg -s z7x >/dev/null 2>&1; then
  echo "check-package: a z7x package is installed already; not touching it" >&2
  exit 1
fi
trap 'DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y z7x >/dev/null' EXIT
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$deb"
[ "$(command -v z7x)" = /usr/bin/z7x ]
z7x --version
man -w z7x
version="$(z7x --version | awk '{print $2}')"
for file in z77xx.ini Z7X.EXE "z7x-$version-dos.img"; do
  [ -f "/usr/share/z7x/$file" ] || { echo "check-package: /usr/share/z7x/$file is missing" >&2; exit 1; }
done
# The installed Z7X.EXE on the emulated 386: the engine z7x loads at run time came with the
# package's dependencies.
pc="$(mktemp -d)"
z7x --drive-c="$pc" --state="$pc/state.json" --dos-program=/usr/share/z7x/Z7X.EXE --keys= 1,0,0,0,0
rm -rf "$pc"
DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y z7x
trap - EXIT
if [ -e /usr/bin/z7x ]; then
  echo "check-package: /usr/bin/z7x is still there after the removal" >&2
  exit 1
fi
echo "check-package: lintian, install, z7x --version, man -w z7x, Z7X.EXE on the emulated 386 and the removal all passed"
