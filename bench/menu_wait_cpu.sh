#!/usr/bin/env bash
# The processor time z7x uses while the main menu waits 10 s for a key, in a tmux pane of
# 80 x 25 (read from /proc/PID/schedstat, in microseconds). Needs tmux.
# Usage: bench/menu_wait_cpu.sh [Z7X-BINARY|BUILD-FOLDER] [SECONDS]   (defaults: build/z7x, 10)
set -euo pipefail
binary="$(realpath "${1:-$(dirname "$0")/../build/z7x}")"
[ -d "$binary" ] && binary="$binary/z7x"  # the build folder, as the other benches take it
[ -x "$binary" ] || { echo "menu_wait_cpu.sh: no z7x binary at $binary (build it first)" >&2; exit 2; }
seconds="${2:-10}"
socket="z7x-wait-$$"
drive="$(mktemp -d)"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$drive"' EXIT
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
    "env TERM=xterm-256color $binary --drive-c=$drive; sleep 60"
for _ in $(seq 100); do
    tmux -L "$socket" capture-pane -p | grep -q "About Z7x" && break
    sleep 0.1
done
sleep 1
shell=$(tmux -L "$socket" display-message -p '#{pane_pid}')
pid=$(awk '{print $1}' "/proc/$shell/task/$shell/children")
before=$(awk '{print $1}' "/proc/$pid/schedstat")
sleep "$seconds"
after=$(awk '{print $1}' "/proc/$pid/schedstat")
echo "processor time in a ${seconds} s menu wait: $(( (after - before) / 1000 )) us"
