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
{ cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release &&
  cmake --build "$build" --target lmrconfig radio-sim -j8; } >"${TMPDIR:-/tmp}/link_bench_build.log" 2>&1 ||
  { echo "build failed: see ${TMPDIR:-/tmp}/link_bench_build.log" >&2; exit 1; }

work=$(mktemp -d)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

"$build/radio-sim" "$build/lmrconfig.INI" >"$work/sim.out" &
sim_pid=$!
while [ ! -s "$work/sim.out" ]; do sleep 0.05; done
port=$(head -n 1 "$work/sim.out")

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
