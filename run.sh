#!/usr/bin/env bash
# Sets up, builds and runs z7x on the simulated board; arguments go to z7x.
#
# The simulated PC keeps what a real one keeps: drive C: is the folder drive_c/ of this checkout
# (made on first use with an ordinary AUTOEXEC.BAT and the shipped timing profile), the board
# stays powered between runs (its registers in state.json beside drive_c/), and the PC boots
# first: the program lines of C:\AUTOEXEC.BAT run before the menus open, so the refresh rates
# kept there are in force. Give --drive-c=DIR or --state=FILE yourself to use others.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh" run
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target z7x >/dev/null
given=" $* "
options=()
case "$given" in
  *" --drive-c="*) ;;
  *)
    drive="$here/drive_c"
    mkdir -p "$drive"
    if [ ! -e "$drive/AUTOEXEC.BAT" ]; then
      printf '@ECHO OFF\r\nPROMPT $P$G\r\nPATH C:\\DOS;C:\\\r\n' >"$drive/AUTOEXEC.BAT"
    fi
    if [ ! -e "$drive/Z77XX.INI" ]; then
      cp "$here/data/z77xx.ini" "$drive/Z77XX.INI"
    fi
    options+=("--drive-c=$drive")
    case "$given" in
      *" --state="*) ;;
      *) options+=("--state=$here/state.json") ;;
    esac
    ;;
esac
case "$given" in
  *" --boot "* | *" --help "* | *" --version "*) ;;
  *) options+=("--boot") ;;
esac
exec "$here/build/z7x" "${options[@]}" "$@"
