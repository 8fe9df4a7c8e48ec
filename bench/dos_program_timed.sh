#!/usr/bin/env bash
# Z7X.EXE on the emulated 386 against the built-in program and against DOSBox, in CPU time
# (user + system) of whole processes, runs alternating:
#
#   whole run   one AUTOTEST of a Z7730 with 4 MB (no pauses): z7x with the built-in program,
#               z7x --dos-program=Z7X.EXE, and DOSBox (dynamic core, cycles=max) running the
#               same Z7X.EXE (start-up included; DOSBox's adapter is not a Z77xx, so its figure
#               is a yardstick for an emulator's speed, not the same work);
#   per store   one small .EXE, the same bytes in z7x --dos-program and in DOSBox: word stores
#               into its data segment, byte stores into mode 13h's A000h window, and REP MOVSB
#               into that window. Each is run with two loop counts; the difference of the CPU
#               times over the difference of the store counts is the time of one store (its
#               loop instructions included), start-up cancelled out.
#
# Prints min and median of each figure and the ratios of the medians: emulated / built-in
# (goal 8 or less), DOSBox / emulated (goal 3 or more), and the per-store times side by side.
# Usage: bench/dos_program_timed.sh [BUILD-FOLDER] [RUNS]   (defaults: build, 7 runs)
set -euo pipefail
build="${1:-$(dirname "$0")/../build}"
runs="${2:-7}"
z7x="$build/z7x"
exe="$build/Z7X.EXE"
[ -x "$z7x" ] && [ -f "$exe" ] || { echo "build z7x and Z7X.EXE first (cmake --build $build)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c" "$work/box"
cp "$exe" "$work/box/Z7X.EXE"
have_dosbox=0
command -v dosbox >/dev/null && have_dosbox=1

# ---- The store program ---------------------------------------------------------------------
# An .EXE: code at CS:0, its stack segment 1000h bytes on with SP FFFEh; the data segment the
# word stores go to is SS. OUTER times the inner loop, then exit.
#   kind 1  ES = SS; 7800h times: mov es:[di], ax; inc di; inc di; loop     (30720 stores)
#   kind 2  mode 13h, ES = A000h; FA00h times: mov es:[di], al; inc di; loop (64000 stores)
#   kind 3  mode 13h, ES = A000h, DS = SS; rep movsb, CX = FA00h            (64000 stores)
hex16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8)); }
store_program() {  # kind outer file
    local kind=$1 outer=$2 code
    code='\xb8\x13\x00\xcd\x10'                        # mov ax, 13h; int 10h
    code+='\x8c\xd0\x8e\xd8'                           # mov ax, ss; mov ds, ax
    case $kind in
        1) code+='\x8e\xc0' ;;                         # mov es, ax
        *) code+='\xb8\x00\xa0\x8e\xc0' ;;             # mov ax, A000h; mov es, ax
    esac
    code+="\\xbb$(hex16 "$outer")"                     # mov bx, OUTER
    case $kind in                                      # outer:
        1) code+='\x31\xff\xb9\x00\x78\x26\x89\x05\x47\x47\xe2\xf9' ; back=0xf1 ;;
        2) code+='\x31\xff\xb9\x00\xfa\x26\x88\x05\x47\xe2\xfa' ; back=0xf2 ;;
        3) code+='\x31\xf6\x31\xff\xb9\x00\xfa\xf3\xa4' ; back=0xf4 ;;
    esac
    code+="\\x4b\\x75\\x$(printf '%02x' $back)"          # dec bx; jnz outer
    code+='\xb8\x00\x4c\xcd\x21'                       # mov ax, 4C00h; int 21h
    printf "$code" > "$3.code"
    local size=$(( $(stat -c %s "$3.code") + 32 ))
    {   printf 'MZ'; printf "$(hex16 $((size % 512)))$(hex16 $(((size + 511) / 512)))"
        printf "$(hex16 0)$(hex16 2)$(hex16 0x1100)$(hex16 0x1100)"  # relocations, header, min, max
        printf "$(hex16 0x100)$(hex16 0xfffe)$(hex16 0)$(hex16 0)$(hex16 0)"  # SS, SP, sum, IP, CS
        printf "$(hex16 0x1c)$(hex16 0)"; printf '\x00%.0s' {1..4}
        cat "$3.code"; } > "$3"
}
# The outer counts of a kind's two runs, and its stores per outer loop.
declare -A low=([1]=20 [2]=10 [3]=10) high=([1]=1020 [2]=510 [3]=2010) per=([1]=30720 [2]=64000 [3]=64000)
for kind in 1 2 3; do
    store_program $kind ${low[$kind]} "$work/box/S${kind}L.EXE"
    store_program $kind ${high[$kind]} "$work/box/S${kind}H.EXE"
done

dosbox_conf() {  # program -> config file
    cat > "$work/$1.conf" <<CONF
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
$1 ${2:-}
exit
CONF
}
dosbox_conf Z7X.EXE "AUTOTEST DELAY -1"
for f in "$work"/box/S*.EXE; do dosbox_conf "$(basename "$f")"; done

cpu_seconds() {  # the user + system time of a command and what it waits for, in seconds
    python3 -c '
import os, sys
pid = os.fork()
if pid == 0:
    fd = os.open(os.devnull, os.O_WRONLY)
    os.dup2(fd, 1), os.dup2(fd, 2)
    os.execvp(sys.argv[1], sys.argv[1:])
_, _, usage = os.wait4(pid, 0)
print("%.6f" % (usage.ru_utime + usage.ru_stime))' "$@"
}
z7x_args=(--chip=z7730 --vram=4m --drive-c="$work/c" --clock=virtual --keys=)
run_builtin() { cpu_seconds "$z7x" "${z7x_args[@]}" AUTOTEST DELAY -1; }
run_emulated() { cpu_seconds "$z7x" "${z7x_args[@]}" --dos-program="$exe" AUTOTEST DELAY -1; }
run_z7x_program() { cpu_seconds "$z7x" "${z7x_args[@]}" --dos-program="$work/box/$1"; }
run_dosbox() {
    cpu_seconds env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 dosbox \
        -conf "$work/$1.conf"
}

"$z7x" "${z7x_args[@]}" AUTOTEST DELAY -1 >/dev/null 2>&1 ||
    { echo "the built-in AUTOTEST run fails" >&2; exit 1; }
"$z7x" "${z7x_args[@]}" --dos-program="$exe" AUTOTEST DELAY -1 >/dev/null 2>&1 ||
    { echo "the Z7X.EXE AUTOTEST run fails" >&2; exit 1; }

stats() { sort -n | awk '{a[NR]=$1} END {m = (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2; printf "%.6f %.6f\n", a[1], m}'; }
declare -A t
for ((i = 1; i <= runs; i++)); do
    t[builtin]+="$(run_builtin) "
    t[emulated]+="$(run_emulated) "
    [ $have_dosbox = 1 ] && t[dosbox]+="$(run_dosbox Z7X.EXE) "
    for kind in 1 2 3; do
        for n in L H; do
            t[z$kind$n]+="$(run_z7x_program S$kind$n.EXE) "
            [ $have_dosbox = 1 ] && t[d$kind$n]+="$(run_dosbox S$kind$n.EXE) "
        done
    done
    echo "run $i of $runs done" >&2
done
median_of() { tr ' ' '\n' <<<"${t[$1]}" | grep . | stats | awk '{print $2}'; }
show() { tr ' ' '\n' <<<"${t[$2]}" | grep . | stats | awk -v w="$1" '{printf "%-34s min %.4f s, median %.4f s\n", w, $1, $2}'; }

echo "AUTOTEST of a Z7730 with 4 MB, CPU time of the whole process, $runs runs each:"
show "built-in program" builtin
show "Z7X.EXE on the emulated 386" emulated
[ $have_dosbox = 1 ] && show "Z7X.EXE in DOSBox" dosbox
mb=$(median_of builtin) me=$(median_of emulated)
printf 'emulated / built-in %.1f (goal 8 or less)\n' "$(echo "$me / $mb" | bc -l)"
if [ $have_dosbox = 1 ]; then
    md=$(median_of dosbox)
    printf 'DOSBox / emulated %.2f (goal 3 or more)\n' "$(echo "$md / $me" | bc -l)"
fi
echo "One store, from the medians (loop instructions included):"
names=([1]="word store to the data segment" [2]="byte store to A000h (mode 13h)" [3]="REP MOVSB byte to A000h")
for kind in 1 2 3; do
    stores=$(( (${high[$kind]} - ${low[$kind]}) * ${per[$kind]} ))
    z=$(echo "($(median_of z${kind}H) - $(median_of z${kind}L)) * 1000000000 / $stores" | bc -l)
    line=$(printf '%-32s emulated %7.3f ns' "${names[$kind]}" "$z")
    if [ $have_dosbox = 1 ]; then
        d=$(echo "($(median_of d${kind}H) - $(median_of d${kind}L)) * 1000000000 / $stores" | bc -l)
        line+=$(printf ', DOSBox %7.3f ns' "$d")
    fi
    echo "$line"
done
