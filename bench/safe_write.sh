#!/bin/sh
# A --write as a technician runs it (identity, backup, send, read-back and
# compare) against the radio simulator pacing at the line rate (2400 bit/s,
# 11 bits a byte), compared with the sum of the wire times of its three
# transfers: backup 2960 bytes, send 2914, read-back 2960. Goal: within 1 %.
#
#   bench/safe_write.sh [BUILD_DIR]     (default build-link-bench, Release)
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-link-bench}
sim_clone="$src/examples/fleet-dispatch.cln"
. "$src/bench/paced_sim.sh"

/usr/bin/time -f "%e %U %S" -o "$work/write.time" \
  "$build/lmrconfig" --com1="$port" --trace="$work/write.trace" --backup-dir="$work/backups" \
  --write "$src/examples/fleet-dispatch.cln" >"$work/write.out"
cat "$work/write.out"

# Each operation's trace times run from its own start: the sum of their
# last times is the time on the line. Both it and the process as a whole
# are set against the wire time of the three transfers.
awk -v timing="$(cat "$work/write.time")" '
  /^#/ { ops++; total += last; last = 0; next }
  { last = $1 }
  END {
    total += last
    split(timing, t, " ")
    wire = (2960 + 2914 + 2960) * 11 / 2400
    printf "write with backup and verify: wire %6.3f s  %d operations on the line %6.3f s (%+.2f %%)  process wall %6.3f s (%+.2f %%), cpu %.3f s\n",
      wire, ops, total, (total / wire - 1) * 100, t[1], (t[1] / wire - 1) * 100, t[2] + t[3]
    if (t[1] > wire * 1.01) { print "over budget"; exit 1 }
  }' "$work/write.trace"
