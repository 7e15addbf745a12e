#!/bin/sh
# The settings commands as whole processes: "--export" of the default image,
# "--import" of an example's export into a copy of the default image (seven
# channels and the radio name change), and "--diff" of the two examples. Mean wall time
# over many runs and the peak resident memory of one run each.
# Usage: bench/settings_bench.sh [RELEASE_BUILD_DIR]   (default build-settings-rel)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-settings-rel}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target lmrconfig -j8 >/dev/null
prog=$build/lmrconfig
runs=${RUNS:-200}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$prog" --export "$src/examples/site-b-uhf.cln" > example.txt
cp "$src/data/lmrconfig.INI" target.cln

# Each import starts from the default image again, so every run changes the
# same fields.
export_cmd="$prog --export"
import_cmd="sh -c 'cp $src/data/lmrconfig.INI target.cln && $prog --import example.txt target.cln'"
diff_cmd="$prog --diff $src/examples/fleet-dispatch.cln $src/examples/site-b-uhf.cln"
copy_cmd="cp $src/data/lmrconfig.INI target.cln"

mean_us() {
  start=$(date +%s%N)
  i=0
  while [ "$i" -lt "$runs" ]; do
    eval "$1" >/dev/null 2>&1 || true
    i=$((i + 1))
  done
  end=$(date +%s%N)
  echo $(((end - start) / runs / 1000))
}

if command -v hyperfine >/dev/null 2>&1; then
  hyperfine -N -i --warmup 10 --runs "$runs" "$export_cmd" "$diff_cmd"
  hyperfine --warmup 10 --runs "$runs" --prepare "$copy_cmd" "$prog --import example.txt target.cln"
else
  # Each run includes the shell's fork and exec, so the figures are upper
  # bounds; the import's figure has the copy of the start image taken out.
  echo "export: $(mean_us "$export_cmd") us per run over $runs runs"
  copy=$(mean_us "$copy_cmd")
  both=$(mean_us "$copy_cmd && $prog --import example.txt target.cln")
  echo "import: $((both - copy)) us per run over $runs runs ($(wc -l < example.txt) lines)"
  echo "diff:   $(mean_us "$diff_cmd") us per run over $runs runs"
fi
peak() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p'
}
cp "$src/data/lmrconfig.INI" target.cln
echo "peak memory (kB): export $(peak $prog --export), import $(peak $prog --import example.txt target.cln), diff $(peak $prog --diff "$src/examples/fleet-dispatch.cln" "$src/examples/site-b-uhf.cln")"
