#!/usr/bin/env python3
"""Measures the screen program on a pseudo-terminal: time to the first
complete screen, CPU time while idle, and bytes sent for one cursor move.

usage: bench/screen_bench.py [PROGRAM]   (default build/lmrconfig)
"""
import os
import pty
import select
import signal
import struct
import sys
import time
import fcntl
import termios

PROGRAM = sys.argv[1] if len(sys.argv) > 1 else "build/lmrconfig"
COLS, ROWS = 80, 25
QUIET = 0.15  # seconds without output that end a burst


def read_burst(fd, first_timeout=2.0):
    """Reads until the terminal has been quiet for QUIET seconds."""
    data = b""
    last = None
    deadline = time.monotonic() + first_timeout
    while True:
        timeout = QUIET if last else max(0.0, deadline - time.monotonic())
        ready, _, _ = select.select([fd], [], [], timeout)
        if not ready:
            return data, last
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return data, last
        if not chunk:
            return data, last
        data += chunk
        last = time.monotonic()


def start_on_pty(program, args, workdir, cols, rows):
    """Starts program in workdir on a pseudo-terminal of cols x rows."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.environ["LANG"] = os.environ["LC_ALL"] = "C.UTF-8"
        os.chdir(workdir)
        os.execv(program, [program] + args)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
    return pid, fd


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def main():
    program = os.path.abspath(PROGRAM)
    workdir = os.path.dirname(program)
    start = time.monotonic()
    pid, fd = start_on_pty(program, [], workdir, COLS, ROWS)
    screen, last = read_burst(fd)
    first_screen_ms = (last - start) * 1000 if last else float("nan")

    before = cpu_seconds(pid)
    t0 = time.monotonic()
    idle_bytes = b""
    while time.monotonic() - t0 < 5.0:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if ready:
            idle_bytes += os.read(fd, 65536)
    idle_cpu = (cpu_seconds(pid) - before) / (time.monotonic() - t0) * 100

    # The page is first drawn dim and each line the cursor visits is redrawn
    # bright; a move between lines already visited shows the steady cost.
    os.write(fd, b"\x1bOB")  # cursor down on the channel screen
    first_move, _ = read_burst(fd)
    os.write(fd, b"\x1bOA")
    read_burst(fd)
    os.write(fd, b"\x1bOB")
    move, _ = read_burst(fd)

    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    print(f"first complete screen: {first_screen_ms:.1f} ms ({len(screen)} bytes)")
    print(f"CPU while idle for 5 s: {idle_cpu:.3f} % of wall time")
    print(f"bytes for one cursor move: {len(move)} "
          f"(first move onto a line not yet visited: {len(first_move)})")


if __name__ == "__main__":
    main()
