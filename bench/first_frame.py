#!/usr/bin/env python3
"""Times z7x from process start to its first menu frame in a terminal.

Each run starts z7x on a pseudo-terminal of 80 x 25 (TERM=xterm-256color, a fresh drive C:)
and stops the clock when the output holds the main menu's last item; the processor time the
process used up to then is read from /proc. Prints min and median of both.

Usage: bench/first_frame.py [Z7X-BINARY|BUILD-FOLDER] [RUNS]   (defaults: build/z7x, 7 runs)
"""
import fcntl
import os
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'build', 'z7x')
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
if os.path.isdir(binary):  # the build folder, as the other benches take it
    binary = os.path.join(binary, 'z7x')
if not (os.path.isfile(binary) and os.access(binary, os.X_OK)):
    sys.exit(f'first_frame.py: no z7x binary at {binary} (build it first)')
drive = tempfile.mkdtemp()
env = dict(os.environ, TERM='xterm-256color')
walls, cpus = [], []
try:
    for _ in range(runs):
        master, slave = os.openpty()
        fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack('HHHH', 25, 80, 0, 0))
        start = time.perf_counter()
        pid = os.fork()
        if pid == 0:
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            for fd in (0, 1, 2):
                os.dup2(slave, fd)
            os.execve(binary, [binary, '--drive-c=' + drive], env)
        os.close(slave)
        shown = b''
        while b'About Z7x' not in shown:
            ready, _, _ = select.select([master], [], [], 10)
            if not ready:
                sys.exit('z7x showed no menu within 10 s')
            shown += os.read(master, 65536)
        walls.append(time.perf_counter() - start)
        with open('/proc/%d/schedstat' % pid) as stat:
            cpus.append(int(stat.read().split()[0]) / 1e9)
        os.kill(pid, signal.SIGTERM)
        os.waitpid(pid, 0)
        os.close(master)
finally:
    shutil.rmtree(drive, ignore_errors=True)
ms = lambda v: v * 1000
print('first frame, wall:      min %.1f ms, median %.1f ms (%d runs)' %
      (ms(min(walls)), ms(statistics.median(walls)), runs))
print('first frame, processor: min %.1f ms, median %.1f ms' %
      (ms(min(cpus)), ms(statistics.median(cpus))))
