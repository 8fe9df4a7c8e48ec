#!/usr/bin/env bash
# Times one AUTOTEST of a Z7730 with 4 MB (no pauses) as a whole process, three ways, in turn:
#   built-in   z7x running the program linked into it;
#   emulated   z7x --dos-program=Z7X.EXE, the same executable a user installs, on the emulated 386;
#   dosbox     DOSBox (dynamic core, cycles=max) running the same Z7X.EXE (skipped without dosbox).
# DOSBox's adapter is not a Z77xx, so its figure is a yardstick for an emulator's speed, not the
# same work. Prints each run's wall time, the medians and the ratios of the medians.
# Usage: bench/dos_program_timed.sh [BUILD-FOLDER] [RUNS]   (defaults: build, 5 runs)
set -euo pipefail
build="${1:-$(dirname "$0")/../build}"
runs="${2:-5}"
z7x="$build/z7x"
exe="$build/Z7X.EXE"
[ -x "$z7x" ] && [ -f "$exe" ] || { echo "build z7x and Z7X.EXE first (cmake --build $build)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c" "$work/box"
cp "$exe" "$work/box/Z7X.EXE"
cat > "$work/dosbox.conf" <<CONF
[sdl]
fullscreen=false
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=dynamic
cycles=max
[mixer]
nosound=true
[autoexec]
mount c "$work/box"
c:
Z7X.EXE AUTOTEST DELAY -1
exit
CONF

seconds() {  # the wall time of a command, in seconds
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

run_builtin() { "$z7x" --chip=z7730 --vram=4m --drive-c="$work/c" --clock=virtual --keys= AUTOTEST DELAY -1; }
run_emulated() {
    "$z7x" --chip=z7730 --vram=4m --drive-c="$work/c" --clock=virtual --keys= \
        --dos-program="$exe" AUTOTEST DELAY -1
}
run_dosbox() { SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 dosbox -conf "$work/dosbox.conf"; }

# Both z7x runs must end as the program ends (status 0) before their times mean anything.
run_builtin >/dev/null 2>&1 || { echo "the built-in AUTOTEST run fails" >&2; exit 1; }
run_emulated >/dev/null 2>&1 || { echo "the Z7X.EXE AUTOTEST run fails" >&2; exit 1; }

have_dosbox=0
command -v dosbox >/dev/null && have_dosbox=1
b=() e=() d=()
for ((i = 1; i <= runs; i++)); do
    b+=("$(seconds run_builtin)")
    e+=("$(seconds run_emulated)")
    [ $have_dosbox = 1 ] && d+=("$(seconds run_dosbox)")
    printf 'run %d: built-in %.3f s, emulated %.3f s%s\n' "$i" "${b[-1]}" "${e[-1]}" \
        "$([ $have_dosbox = 1 ] && printf ', dosbox %.3f s' "${d[-1]}")"
done
mb=$(printf '%s\n' "${b[@]}" | median)
me=$(printf '%s\n' "${e[@]}" | median)
printf 'medians: built-in %.3f s, emulated %.3f s' "$mb" "$me"
if [ $have_dosbox = 1 ]; then
    md=$(printf '%s\n' "${d[@]}" | median)
    printf ', dosbox %.3f s\n' "$md"
    printf 'emulated / built-in %.1f (goal <= 10), emulated / dosbox %.2f (goal < 1)\n' \
        "$(echo "$me / $mb" | bc -l)" "$(echo "$me / $md" | bc -l)"
else
    printf '\nemulated / built-in %.1f (goal <= 10); dosbox not installed\n' "$(echo "$me / $mb" | bc -l)"
fi
