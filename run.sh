#!/usr/bin/env bash
# Sets up, builds and runs z7x on the simulated board; arguments go to z7x.
#
# The simulated PC keeps what a real one keeps: drive C: is the folder drive_c/ of this checkout
# (made on first use with an ordinary AUTOEXEC.BAT and the shipped timing profile), the board
# stays powered between runs (its registers in state.json beside drive_c/), and the PC boots
# first: the program lines of C:\AUTOEXEC.BAT run before the menus open, so the refresh rates
# kept there are in force. Give --drive-c=DIR or --state=FILE yourself to use others.
#
# A drive_c/Z77XX.INI that holds exactly an earlier shipped profile (data/z77xx-shipped.sha256)
# is replaced by the current one; one you edited is yours and stays.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/build"
"$here/scripts/deps.sh" run

# The build's output, shown only when there is something to build: a line saying so, then its
# progress.
progress() {
  local said=""
  while IFS= read -r line; do
    case "$line" in
      *"Built target "* | *"no work to do"* | "Consolidate compiler generated dependencies"*) continue ;;
    esac
    if [ -z "$said" ]; then
      echo "run.sh: building z7x in $build" >&2
      said=1
    fi
    printf '%s\n' "$line" >&2
  done
}
if [ ! -e "$build/CMakeCache.txt" ]; then
  echo "run.sh: setting up the build in $build (the first build takes a minute or so)" >&2
fi
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target z7x 2>&1 | progress

# The host file that DOS finds as NAME in folder DIR (letter case does not count); empty if none.
dos_file() {
  find "$1" -maxdepth 1 -iname "$2" -print -quit
}

given=" $* "
options=()
case "$given" in
  *" --drive-c="*) ;;
  *)
    drive="$here/drive_c"
    mkdir -p "$drive"
    if [ -z "$(dos_file "$drive" AUTOEXEC.BAT)" ]; then
      printf '@ECHO OFF\r\nPROMPT $P$G\r\nPATH C:\\DOS;C:\\\r\n' >"$drive/AUTOEXEC.BAT"
    fi
    profile="$(dos_file "$drive" Z77XX.INI)"
    if [ -z "$profile" ]; then
      cp "$here/data/z77xx.ini" "$drive/Z77XX.INI"
    elif [ -f "$profile" ] && [ ! -L "$profile" ]; then
      sum="$(sha256sum <"$profile" | cut -d ' ' -f 1)"
      if awk -v sum="$sum" '$1 == sum && $2 == "earlier" { found = 1 } END { exit !found }' \
        "$here/data/z77xx-shipped.sha256"; then
        # Through a new file and a rename: the old profile or the new one, never half of one.
        fresh="$here/drive_c.Z77XX.INI.new"
        cp "$here/data/z77xx.ini" "$fresh"
        chmod --reference="$profile" "$fresh"
        mv -f "$fresh" "$profile"
        echo "run.sh: drive_c/$(basename "$profile") was an earlier shipped timing profile: now the current one" >&2
      fi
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
exec "$build/z7x" "${options[@]}" "$@"
