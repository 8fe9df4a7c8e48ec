#!/usr/bin/env bash
# Sets up, builds and runs z7x on the simulated board; arguments go to z7x.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target z7x >/dev/null
drive=()
case " $* " in
  *" --drive-c="*) ;;
  *)
    mkdir -p "$here/drive_c"
    if [ -f "$here/data/z77xx.ini" ] && [ ! -e "$here/drive_c/Z77XX.INI" ]; then
      cp "$here/data/z77xx.ini" "$here/drive_c/Z77XX.INI"
    fi
    drive=("--drive-c=$here/drive_c")
    ;;
esac
exec "$here/build/z7x" "${drive[@]}" "$@"
