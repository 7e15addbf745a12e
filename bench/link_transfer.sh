#!/bin/sh
# Receives and sends a whole image (the send alone, without its backup and
# read-back: see safe_write.sh) through the batch commands against the
# radio simulator pacing at the line rate (2400 bit/s, 11 bits a byte), and
# compares each transfer with the time its bytes need on the wire and the
# program's CPU time with the wall time.
#
#   bench/link_transfer.sh [BUILD_DIR]     (default build-link-bench, Release)
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-link-bench}
sim_clone="$build/lmrconfig.INI"
. "$src/bench/paced_sim.sh"

# run NAME ARGS...: the batch command under /usr/bin/time with a trace.
run() {
  name=$1
  shift
  /usr/bin/time -f "%e %U %S" -o "$work/$name.time" \
    "$build/lmrconfig" --com1="$port" --trace="$work/$name.trace" "$@"
}

# report NAME REQUEST LAST WIRE_BYTES: the transfer from the request's TX to
# the last frame's RX, from the trace; CPU from /usr/bin/time.
report() {
  awk -v name="$1" -v request="$2" -v last="$3" -v bytes="$4" -v timing="$(cat "$work/$1.time")" '
    $2 == "TX" && index($0, request) { start = $1 }
    $2 == "RX" && index($0, last) { end = $1 }
    END {
      split(timing, t, " ")
      wire = bytes * 11 / 2400
      took = end - start
      cpu = t[2] + t[3]
      printf "%-8s wire %6.3f s  transfer %6.3f s  (%+.2f %%)  process: wall %6.3f s, cpu %.3f s (%.2f %%)\n",
        name, wire, took, (took / wire - 1) * 100, t[1], cpu, cpu / t[1] * 100
      if (took > wire * 1.01 || cpu > t[1] * 0.02) { print name ": over budget"; exit 1 }
    }' "$work/$1.trace"
}

run receive --read "$work/radio.cln"
report receive "FE FE EE EF E2" "FE FE EF EE E5 FD" 2960
run send --no-backup --no-verify --write "$work/radio.cln"
report send "FE FE EE EF E3" "FE FE EE EF E5 FD" 2914
