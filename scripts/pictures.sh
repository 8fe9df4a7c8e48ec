#!/usr/bin/env bash
# Makes the README's pictures with z7x's own --png: the main menu, and the pattern of the mode
# test of mode 12h. Run after a build; writes docs/images/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
z7x="$here/build/z7x"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c"
cp "$here/data/z77xx.ini" "$work/c/Z77XX.INI"
# The first picture is the main menu at its first key.
"$z7x" --drive-c="$work/c" --png="$work/menu" --keys=Esc,N
cp "$work/menu/0001.png" "$here/docs/images/main-menu.png"
# Mode Test, Graphic Mode Test, the 14th item (mode 12h): the picture at the 19th key is its
# pattern, waiting for a key.
keys="Down,Enter,Down,Enter$(printf ',Down%.0s' $(seq 13)),Enter,Enter,Esc,Esc,Esc,N"
"$z7x" --drive-c="$work/c" --png="$work/test" --keys="$keys"
cp "$work/test/0019.png" "$here/docs/images/mode-test-12h.png"
