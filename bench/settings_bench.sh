#!/bin/sh
# The settings commands as whole processes against the process's own floor,
# "lmrconfig --version", side by side in one run of bench/startup/spawn_timer:
# "--import" of the default image's export (every line, into a copy of the
# default image), "--import" of an example's export (seven channels and the
# radio name change each run), "--export" and "--diff" of the two examples.
# Fails when the default image's import or the diff takes more than LIMIT
# (default 1.3) times the floor; the others are shown against it. Then
# prints the peak resident memory and page faults of one run each and, where
# valgrind is installed, the instructions of one run each, which the
# machine's load does not change.
# Usage: bench/settings_bench.sh [RELEASE_BUILD_DIR]   (default build-settings-rel)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-settings-rel}
runs=${RUNS:-200}
limit=${LIMIT:-1.3}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target lmrconfig -j8 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program runs as installed: a copy, with its data files beside it. A
# file the linker has just written sits in the page cache in small pieces,
# which makes each start of it slower than that of the installed copy a
# user runs, and the longer commands more so than the floor.
mkdir "$work/bin"
cp "$build/lmrconfig" "$build/lmrconfig.OVL" "$build/lmrconfig.INI" "$work/bin/"
prog=$work/bin/lmrconfig
c++ -std=c++20 -O2 -o "$work/spawn_timer" "$src/bench/startup/spawn_timer.cpp"
cd "$work"
a=$src/examples/fleet-dispatch.cln
b=$src/examples/site-b-uhf.cln
"$prog" --export "$src/data/lmrconfig.INI" > default.txt
"$prog" --export "$b" > example.txt
cp "$src/data/lmrconfig.INI" default.cln
cp "$src/data/lmrconfig.INI" target.cln
echo "default image export: $(wc -l < default.txt) lines"

# The example's import changes target.cln; the odd runs take it back to the
# default image, so every run changes the same fields.
status=0
"$work/spawn_timer" "$runs" "$limit,$limit,0,0,0" \
  "floor|$prog --version" "--import (default)|$prog --import default.txt default.cln" \
  "floor|$prog --version" "--diff A B|$prog --diff $a $b" \
  "floor|$prog --version" "--export|$prog --export $a" \
  "floor|$prog --version" "--import (example)|$prog --import example.txt target.cln" \
  "floor|$prog --version" "--import (back)|$prog --import default.txt target.cln" || status=$?

# Peak resident memory and minor page faults of one run each: where a
# fault is dear (a virtual machine), heap growth costs as much as work.
usage() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n \
    -e 's/^[[:space:]]*Maximum resident set size (kbytes): \(.*\)/\1 kB/p' \
    -e 's/^[[:space:]]*Minor (reclaiming a frame) page faults: \(.*\)/\1 faults/p' | paste -sd' '
}
cp "$src/data/lmrconfig.INI" default.cln
echo "memory: version $(usage "$prog" --version), import (default)" \
  "$(usage "$prog" --import default.txt default.cln), diff $(usage "$prog" --diff "$a" "$b")," \
  "export $(usage "$prog" --export "$a")"

if command -v valgrind >/dev/null; then
  instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
      sed -n 's/.*Collected : //p'
  }
  cp "$src/data/lmrconfig.INI" default.cln
  echo "instructions: version $(instructions "$prog" --version)," \
    "import (default) $(instructions "$prog" --import default.txt default.cln)," \
    "diff $(instructions "$prog" --diff "$a" "$b"), export $(instructions "$prog" --export "$a")"
fi
exit $status
