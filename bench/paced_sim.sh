# Sourced by the link benchmarks, with $src, $build and $sim_clone set:
# builds the release program and the radio simulator in $build, makes a work
# directory $work (removed on exit) and starts the simulator pacing at the
# line rate on the clone file $sim_clone; $port is its terminal.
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

"$build/radio-sim" "$sim_clone" >"$work/sim.out" &
sim_pid=$!
while [ ! -s "$work/sim.out" ]; do sleep 0.05; done
port=$(head -n 1 "$work/sim.out")
