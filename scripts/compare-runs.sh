#!/usr/bin/env bash
# Runs the same table of runs (command lines, menu walks, start-up file edits) with two z7x
# binaries, on both chips and every memory size, and compares what each run leaves: screen
# records, PNG pictures, register state, the files on drive C:, the exit status, and the port
# accesses of the trace (interrupt lines are left out: they show the run-time library's calls).
#
# Usage: scripts/compare-runs.sh OLD-Z7X NEW-Z7X [WORK-DIR]
set -uo pipefail
old="$1" new="$2" work="${3:-$(mktemp -d)}"
mkdir -p "$work"

runs=(
  "--keys=Esc,N"
  "--keys=Esc /NA"
  "--keys=Esc MORE"
  "--keys=Esc,y CENTER"
  "--keys=Esc,n BIOS"
  "--keys=Space /?"
  "--keys=Space,Space 1 2 3 4"
  "AUTOTESTS"
  "1,2,3,1,0"
  "/? x"
  "x y z"
  "MODE 12"
  "MODE 101"
  "MODE 5C"
  "--keys=Space,Space,Space,Space,Space,Space,Space,Space,Space,Space CHARTEST PAUSE"
  "AUTOTEST DELAY -1"
  "--keys=Enter,Enter,Esc,Esc,Down,Enter,Enter,Esc,Esc,Esc,Esc,y"
  "--keys=Down,Enter,Enter,Space,Esc,Esc,Down,Enter,Space,Space,Esc,Esc,Esc,n"
  "--keys=Down,Down,Enter,Enter,Space,Space,Space,Esc,Esc,Esc,Esc,n"
  "--keys=Down,Down,Down,Enter,Enter,Space,Space,Esc,Esc,Esc,Esc,n"
  "--keys=Down,Down,Down,Down,Enter,Space,Esc,Esc,Esc,n"
  "--keys=Down,Down,Down,Down,Down,Enter,Enter,Space,Esc,Esc,Esc,n"
  "--keys=Up,Enter,Enter,Esc,Esc,Esc,n"
  "--fault=heap:1"
  "--fault=heap:5 --keys=Enter,Esc"
  "--fault=vram:3 --keys=Down,Down,Down,Enter,Enter,Space,Space,Space,Esc,Esc,Esc,Esc,n"
)

run_one() {  # binary out-dir words...
  local bin="$1" out="$2"; shift 2
  mkdir -p "$out/c" "$out/png"
  printf '@ECHO OFF\r\nPATH C:\\DOS\r\nC:\\Z7X.EXE 0,0,0,0,0\r\nSET TEMP=C:\\TEMP\r\n' > "$out/c/AUTOEXEC.BAT"
  local host=() dos=() word
  for word in "$@"; do
    if [[ ${#dos[@]} -eq 0 && $word == --* ]]; then host+=("$word"); else dos+=("$word"); fi
  done
  (cd "$out" && "$bin" --clock=virtual --drive-c=c --screens=screens.txt --png=png \
      --state=state.json --trace=trace.txt "${host[@]}" -- "${dos[@]}" \
      > stdout.txt 2> stderr.txt; echo $? > status.txt)
  grep -v '^int ' "$out/trace.txt" > "$out/ports.txt"
  rm "$out/trace.txt"
}

differ=0 total=0
for chip in z7710 z7730; do
  for vram in 512k 1m 2m 4m; do
    i=0
    for r in "${runs[@]}"; do
      i=$((i + 1)); total=$((total + 1))
      name="$chip-$vram-$i"
      # shellcheck disable=SC2086
      run_one "$old" "$work/old/$name" --chip=$chip --vram=$vram $r
      # shellcheck disable=SC2086
      run_one "$new" "$work/new/$name" --chip=$chip --vram=$vram $r
      if ! diff -r -q "$work/old/$name" "$work/new/$name" > "$work/$name.diff"; then
        differ=$((differ + 1))
        echo "DIFFERS: $name ($r)"; cat "$work/$name.diff"
      fi
    done
  done
done
pngs=$(find "$work/new" -name '*.png' | wc -l)
echo "$total runs, $pngs pictures compared; $differ differ (work folder $work)"
[ "$differ" -eq 0 ]
