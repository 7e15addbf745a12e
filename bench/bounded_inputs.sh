#!/bin/sh
# Files the program must refuse at once: a device (through a link), a named
# pipe with no writer, a directory and a 100 MB sparse file, as definition,
# start-up image and named clone file, and a 10 MB one-line clone file. For
# each: exit status, wall time and peak resident memory of the whole process
# (the goal: well under a second and under 64 MB).
# Usage: bench/bounded_inputs.sh [RELEASE_BUILD_DIR]   (default build)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target lmrconfig -j8 >/dev/null
prog=$build/lmrconfig

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ext in OVL cln; do
  ln -s /dev/zero "$work/zero.$ext"
  mkfifo "$work/pipe.$ext"
  mkdir "$work/dir.$ext"
  truncate -s 100M "$work/big.$ext"
done
head -c 10485760 /dev/zero | tr '\0' '0' >"$work/line.cln"

measure() {
  # GNU time: elapsed seconds and peak memory in kB on its last line.
  /usr/bin/time -f '%e %M' -o "$work/time" "$prog" "$@" </dev/null >/dev/null 2>"$work/err" &&
    status=0 || status=$?
  read -r seconds kbytes <<EOT
$(tail -n 1 "$work/time")
EOT
  printf '%-34s status %s %6s s %7s kB  %s\n' "$(echo "$*" | sed "s|$work/||g")" "$status" \
    "$seconds" "$kbytes" "$(sed "s|$work/||g" "$work/err" | head -c 60)"
}

cd "$work"
for kind in zero pipe dir big; do
  measure --definition="$work/$kind.OVL" --sheet
  measure --image="$work/$kind.cln" --sheet
  measure --sheet "$work/$kind.cln"
done
measure --sheet "$work/line.cln"
