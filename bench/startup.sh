#!/bin/sh
# Start-up of the short batch commands against the floor: a trivial C++
# program (bench/startup/floor.cpp, built here as the release build is) that
# reads the same files. Each pair runs side by side in one run of
# bench/startup/spawn_timer; the script fails when a command takes more than
# LIMIT (default 1.3) times its floor. FLOOR_FLAGS are added to the floor's
# compiler flags (FLOOR_FLAGS=-static-libstdc++ builds it as the front is).
# Usage: bench/startup.sh [RELEASE_BUILD_DIR]   (default build)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
runs=${RUNS:-300}
limit=${LIMIT:-1.3}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target lmrconfig -j8 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O2 ${FLOOR_FLAGS:-} -o "$work/floor" "$src/bench/startup/floor.cpp"
c++ -std=c++20 -O2 -o "$work/spawn_timer" "$src/bench/startup/spawn_timer.cpp"

# An empty working directory: the default image comes from beside the binary.
cd "$work"
prog=$build/lmrconfig
ovl=$build/lmrconfig.OVL
ini=$build/lmrconfig.INI
a=$src/examples/fleet-dispatch.cln
b=$src/examples/site-b-uhf.cln
echo "lmrconfig loads: $(readelf -d "$prog" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')"
"$work/spawn_timer" "$runs" "$limit" \
  "floor|$work/floor" "--version|$prog --version" \
  "floor|$work/floor $ovl $ini" "--sheet|$prog --sheet" \
  "floor|$work/floor $ovl $a" "--sheet FILE|$prog --sheet $a" \
  "floor|$work/floor $ovl $ini" "--export|$prog --export" \
  "floor|$work/floor $ovl $a $b" "--diff A B|$prog --diff $a $b"
