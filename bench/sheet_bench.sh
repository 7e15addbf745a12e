#!/bin/sh
# "lmrconfig --sheet" of the bundled default image as a whole process: mean
# wall time over many runs and the peak resident memory of one run.
# Usage: bench/sheet_bench.sh [RELEASE_BUILD_DIR]   (default build-print-rel)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-print-rel}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target lmrconfig -j8 >/dev/null
prog=$build/lmrconfig
runs=${RUNS:-200}

# An empty working directory, so the default image comes from beside the binary.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$prog" --sheet >/dev/null

if command -v hyperfine >/dev/null 2>&1; then
  hyperfine -N --warmup 10 --runs "$runs" "$prog --sheet"
else
  # Each run includes the shell's fork and exec, so the figure is an upper bound.
  start=$(date +%s%N)
  i=0
  while [ "$i" -lt "$runs" ]; do
    "$prog" --sheet >/dev/null
    i=$((i + 1))
  done
  end=$(date +%s%N)
  echo "mean wall time: $(((end - start) / runs / 1000)) us over $runs runs"
fi
/usr/bin/time -v "$prog" --sheet 2>&1 >/dev/null | sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): /peak memory (kB): /p'
echo "output lines: $("$prog" --sheet | wc -l)"
