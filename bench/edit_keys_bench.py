#!/usr/bin/env python3
"""Measures the edit screen's undo, redo and paste keys on a pseudo-terminal:
CPU time of the program per key, and wall time from the key to the last byte
it sends, on a 132 x 43 terminal showing all 24 channels.

A paste of all 24 channel lines and its undo alternate: F6 writes the 24
lines and the page is rebuilt and repainted, Ctrl-Z takes it back, Ctrl-Y
puts it in again.

usage: bench/edit_keys_bench.py [PROGRAM] [ROUNDS]   (default build/lmrconfig, 200)
"""
import os
import signal
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen_bench  # noqa: E402

PROGRAM = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/lmrconfig")
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 200
COLS, ROWS = 132, 43
QUIET = 0.05  # seconds without output that end a key's output

F3, F5, F6, F8 = b"\x1bOR", b"\x1b[15~", b"\x1b[17~", b"\x1b[19~"
DOWN, HOME, END = b"\x1bOB", b"\x1bOH", b"\x1bOF"
UNDO, REDO = b"\x1a", b"\x19"


def read_until_quiet(fd):
    """Reads until output has stopped for QUIET s; the time of the last byte."""
    screen_bench.QUIET = QUIET
    return screen_bench.read_burst(fd, first_timeout=5.0)[1]


def cpu_ns(pid):
    """Time the program has run on a CPU, in ns."""
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def key(fd, pid, data):
    """Sends one key; (CPU ns it took, ms from the key to its last byte)."""
    before = cpu_ns(pid)
    sent = time.monotonic()
    os.write(fd, data)
    last = read_until_quiet(fd)
    return cpu_ns(pid) - before, ((last or sent) - sent) * 1000


def main():
    pid, fd = screen_bench.start_on_pty(PROGRAM, ["BENCH"], tempfile.mkdtemp(), COLS, ROWS)
    read_until_quiet(fd)
    # All 24 channels copied, five of them deleted: each paste over the
    # first line writes 24 lines that differ.
    for k in [F3, END, F5, HOME, F3, DOWN, DOWN, DOWN, DOWN, F8, HOME]:
        key(fd, pid, k)
    results = {"F6 paste 24 lines": [], "Ctrl-Z undo": [], "Ctrl-Y redo": []}
    for _ in range(ROUNDS):
        results["F6 paste 24 lines"].append(key(fd, pid, F6))
        results["Ctrl-Z undo"].append(key(fd, pid, UNDO))
        results["Ctrl-Y redo"].append(key(fd, pid, REDO))
        key(fd, pid, UNDO)
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    print(f"{ROUNDS} rounds on a {COLS} x {ROWS} terminal ({PROGRAM})")
    for name, samples in results.items():
        cpu = [c / 1e6 for c, _ in samples]
        wall = [w for _, w in samples]
        print(f"{name:18s} CPU per key: median {statistics.median(cpu):.3f} ms, "
              f"max {max(cpu):.3f} ms; key to last byte: median {statistics.median(wall):.2f} ms")


if __name__ == "__main__":
    main()
