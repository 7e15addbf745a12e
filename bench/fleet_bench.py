#!/usr/bin/env python3
"""Fleet job against N simulated radios paced at the line rate, one per port.

For each port count it runs the job twice: once as it is, for the wall time
of each radio's backup-write-verify cycle against the time its bytes need on
the wire (2400 bit/s, 11 bits a byte), the CPU time of the whole job and its
wake-ups (the times its threads slept and woke again, what most of that CPU
time goes to); once
under strace -c -f, for the system calls per byte received and the ledger's
cost per radio: its commits (each flushes the write-ahead log once, so the
fsync and fdatasync calls count them, checkpoints included), the bytes the
ledger file holds at the end, and its page writes.

    bench/fleet_bench.py [--build DIR] [--ports 8,32,64]

With --ledger=postgresql:... it runs three benches of 16 ports each, three
jobs sharing that ledger, for the same wire-time figure per radio; then the
claim round trip of that ledger and of a SQLite file under the same load
(bench/ledger_claims).

    bench/fleet_bench.py --ledger=postgresql:service=shop
"""

import argparse
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# What one cycle puts on the computer's receive line: the write's identity
# exchange (echo and reply), the backup (the echo of the request, 64 blocks,
# the end frame), the send's echoes (request, 63 blocks, end) and the
# read-back. The port's own identity question before it is not counted.
IDENTITY_BYTES = 10 + 26
CYCLE_BYTES = IDENTITY_BYTES + (10 + 64 * 46 + 6) + (10 + 63 * 46 + 6) + (10 + 64 * 46 + 6)
WIRE_SECONDS = CYCLE_BYTES * 11 / 2400


def build(build_dir, targets=("lmrconfig", "lmrconfig-fleet", "radio-sim")):
    log = os.path.join(tempfile.gettempdir(), "fleet_bench_build.log")
    with open(log, "w") as out:
        for cmd in (["cmake", "-S", SRC, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                     "-DLMR_BENCH=ON"],
                    ["cmake", "--build", build_dir, "--target", *targets, "-j8"]):
            if subprocess.call(cmd, stdout=out, stderr=out) != 0:
                sys.exit("build failed: see " + log)


def start_sims(build_dir, count):
    sims, ports = [], []
    for i in range(count):
        sim = subprocess.Popen([os.path.join(build_dir, "radio-sim"), "--bench=R%02d" % i,
                                os.path.join(build_dir, "lmrconfig.INI")],
                               stdout=subprocess.PIPE, text=True)
        sims.append(sim)
        ports.append(sim.stdout.readline().strip())
    return sims, ports


def stamp(text):
    return datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%S.%fZ").timestamp()


def run_job(build_dir, work, ports, wrapper):
    manifest = os.path.join(work, "fleet.csv")
    with open(manifest, "w") as out:
        out.write("unit\n" + "".join("U%02d\n" % i for i in range(len(ports))))
    for suffix in ("", "-wal", "-shm"):
        ledger = os.path.join(work, "fleet.ledger" + suffix)
        if os.path.exists(ledger):
            os.remove(ledger)
    env = dict(os.environ, XDG_STATE_HOME=os.path.join(work, "state"))
    cmd = wrapper + [os.path.join(build_dir, "lmrconfig"), "--fleet=" + manifest,
                     os.path.join(build_dir, "lmrconfig.INI"), "--ports=" + ",".join(ports)]
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    if result.returncode != 0:
        sys.exit("the job failed:\n" + result.stdout + result.stderr)
    return result.stdout


def cycles(events):
    """Seconds from each unit's backup to its ok, from the job's event lines."""
    began, took = {}, []
    for line in events.splitlines():
        m = re.match(r"(\S+) (\S+): (U\d+): (backup|ok)$", line)
        if not m:
            continue
        if m.group(4) == "backup":
            began[m.group(3)] = stamp(m.group(1))
        else:
            took.append(stamp(m.group(1)) - began[m.group(3)])
    return took


def measure(build_dir, count):
    work = tempfile.mkdtemp(prefix="fleet_bench_")
    try:
        # Each run gets fresh benches: a bench's radio leaves once it is done.
        sims, ports = start_sims(build_dir, count)
        timing = os.path.join(work, "time.txt")
        try:
            events = run_job(build_dir, work, ports,
                             ["/usr/bin/time", "-f", "%e %U %S %w", "-o", timing])
        finally:
            stop(sims)
        wall, user, system, wakes = (float(x) for x in open(timing).read().split()[-4:])
        took = cycles(events)
        if len(took) != count:
            sys.exit("expected %d cycles, found %d:\n%s" % (count, len(took), events))
        ratio_max = max(took) / WIRE_SECONDS
        ratio_mean = sum(took) / len(took) / WIRE_SECONDS
        cpu = (user + system) / wall * 100
        print("%2d ports: cycle wire %.2f s, wall mean %.2f s (x%.4f), worst %.2f s (x%.4f); "
              "job wall %.1f s, cpu %.2f s (%.2f %% of one core), %.0f wake-ups a radio"
              % (count, WIRE_SECONDS, sum(took) / len(took), ratio_mean, max(took), ratio_max,
                 wall, user + system, cpu, wakes / count), flush=True)
        if shutil.which("strace"):
            sims, ports = start_sims(build_dir, count)
            trace = os.path.join(work, "strace.txt")
            try:
                run_job(build_dir, work, ports,
                        ["strace", "-f", "-C", "-y", "-x", "-s", "8", "-o", trace])
            finally:
                stop(sims)
            calls, ledger, backups = trace_figures(trace, work)
            received = count * (CYCLE_BYTES + IDENTITY_BYTES)
            print("          system calls %d for %d bytes received: %.3f a byte "
                  "(poll %d, read %d, kill %d)"
                  % (calls.get("total", 0), received, calls.get("total", 0) / received,
                     calls.get("poll", 0), calls.get("read", 0), calls.get("kill", 0)),
                  flush=True)
            print("          ledger per radio: %.1f transactions, %.1f flushes, %.0f bytes written, "
                  "%.0f bytes kept; backup files: %.1f flushes"
                  % (ledger["commits"] / count, ledger["flushes"] / count,
                     ledger["bytes"] / count,
                     os.path.getsize(os.path.join(work, "fleet.ledger")) / count,
                     backups / count), flush=True)
        return ratio_max, cpu
    finally:
        shutil.rmtree(work, ignore_errors=True)


# One line of strace -f -y -x: the call, its descriptor's path, the rest.
TRACED = re.compile(r"^\d+\s+(\w+)\((\d+)<([^>]*)>(.*)")


def trace_figures(path, ledger_dir):
    """From strace -f -C -y -x -s 8: every call counted; the ledger's
    transactions (a frame of the write-ahead log that ends a commit has its
    size in bytes 4-7 of its 24-byte header), bytes written and flushes (its
    files' and its folder's fsync and fdatasync calls, checkpoints included);
    and the flushes of the backup files and their folder."""
    calls = {}
    ledger = {"commits": 0, "flushes": 0, "bytes": 0}
    backups = 0
    for line in open(path):
        parts = line.split()
        # The summary's rows: % time, seconds, usecs/call, calls, [errors], name.
        if len(parts) >= 5 and re.match(r"\s*\d+\.\d+\s", line) and parts[3].isdigit():
            calls[parts[-1]] = int(parts[3])
        m = TRACED.match(line)
        if not m:
            continue
        call, where, rest = m.group(1), m.group(3), m.group(4)
        in_ledger = re.search(r"\.ledger(-wal|-shm|-journal)?$", where) is not None
        if call in ("fsync", "fdatasync"):
            if in_ledger or where == ledger_dir:
                ledger["flushes"] += 1
            elif "/backups" in where:
                backups += 1
        elif call in ("pwrite64", "write") and in_ledger:
            size = re.search(r'"(?:\.\.\.)?, (\d+)', rest)
            if size:
                ledger["bytes"] += int(size.group(1))
            header = re.match(r', "((?:\\x[0-9a-f]{2}){8})"\.*, 24,', rest)
            if where.endswith("-wal") and header:
                commit = bytes.fromhex(header.group(1).replace("\\x", ""))[4:8]
                ledger["commits"] += commit != b"\0\0\0\0"
    return calls, ledger, backups


def measure_benches(build_dir, place, benches=3, ports=16):
    """Three jobs on one ledger, each with its own simulated radios."""
    work = tempfile.mkdtemp(prefix="fleet_benches_")
    sims, jobs = [], []
    try:
        manifest = os.path.join(work, "fleet.csv")
        with open(manifest, "w") as out:
            out.write("unit\n" + "".join("U%02d\n" % i for i in range(benches * ports)))
        env = dict(os.environ, XDG_STATE_HOME=os.path.join(work, "state"))
        for b in range(benches):
            bench_sims, bench_ports = start_sims(build_dir, ports)
            sims += bench_sims
            jobs.append(subprocess.Popen(
                [os.path.join(build_dir, "lmrconfig"), "--fleet=" + manifest,
                 os.path.join(build_dir, "lmrconfig.INI"), "--ports=" + ",".join(bench_ports),
                 "--ledger=" + place, "--bench-name=BENCH-%d" % b],
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env))
        took = []
        for job in jobs:
            events = job.communicate()[0]
            if job.returncode != 0:
                sys.exit("a bench's job failed:\n" + events)
            took += cycles(events)
        if len(took) != benches * ports:
            sys.exit("expected %d cycles, found %d" % (benches * ports, len(took)))
        ratio = max(took) / WIRE_SECONDS
        print("%d benches x %d ports on one ledger: cycle wire %.2f s, wall mean %.2f s (x%.4f), "
              "worst %.2f s (x%.4f)" % (benches, ports, WIRE_SECONDS, sum(took) / len(took),
                                        sum(took) / len(took) / WIRE_SECONDS, max(took), ratio),
              flush=True)
        return ratio
    finally:
        for job in jobs:
            if job.poll() is None:
                job.terminate()
                job.wait()
        stop(sims)
        shutil.rmtree(work, ignore_errors=True)


def claim_figures(build_dir, place):
    """The claim round trip, 3 benches x 16 ports, on place and on a SQLite file."""
    work = tempfile.mkdtemp(prefix="ledger_claims_")
    try:
        tool = os.path.join(build_dir, "bench", "ledger_claims")
        for where in (place, os.path.join(work, "claims.ledger")):
            if subprocess.call([tool, where, "3", "16", "480"]) != 0:
                sys.exit("ledger_claims failed on " + where)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def stop(sims):
    for sim in sims:
        sim.terminate()
        sim.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(SRC, "build-fleet-bench"))
    parser.add_argument("--ports", default="8,32,64")
    parser.add_argument("--ledger", help="a postgresql: ledger shared by three benches")
    args = parser.parse_args()
    if args.ledger:
        build(args.build, ("lmrconfig", "lmrconfig-fleet", "radio-sim", "ledger_claims"))
        ratio = measure_benches(args.build, args.ledger)
        claim_figures(args.build, args.ledger)
        if ratio > 1.01:
            print("over budget (each cycle within 1.01 of its wire time)")
            sys.exit(1)
        return
    build(args.build)
    over = False
    for count in (int(n) for n in args.ports.split(",")):
        ratio, cpu = measure(args.build, count)
        over = over or ratio > 1.01 or (count >= 64 and cpu > 1.0)
    if over:
        print("over budget (each cycle within 1.01 of its wire time; at 64 ports the job "
              "within 1 % of a core)")
        sys.exit(1)


if __name__ == "__main__":
    main()
