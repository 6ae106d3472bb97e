#!/usr/bin/env bash
# Start-up time of the whole program to its first shown window (the start-up loader), and to the
# first frame of the root view, under the offscreen platform. The application quits right after
# the frame in question (VANDO_EXIT_AFTER_FIRST_FRAME), so each run is one whole process.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${VANDO_BUILD_DIR:-$root/build}/bin/vando_business
runs=${RUNS:-20}
[ -x "$bin" ] || { echo "build first: scripts/build vando_business app" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

if command -v farm-bench >/dev/null; then
  for mode in 1 root; do
    echo "== VANDO_EXIT_AFTER_FIRST_FRAME=$mode ($( [ $mode = 1 ] && echo 'first window' || echo 'root view'))"
    farm-bench -n "$runs" --warmup 3 -- env VANDO_EXIT_AFTER_FIRST_FRAME=$mode "$bin"
  done
  exit
fi

if command -v hyperfine >/dev/null; then
  hyperfine --warmup 3 --runs "$runs" \
    -n "first window" "VANDO_EXIT_AFTER_FIRST_FRAME=1 $bin" \
    -n "root view" "VANDO_EXIT_AFTER_FIRST_FRAME=root $bin"
  exit
fi

measure() {
  local mode=$1 total=0 best=999999 t
  for _ in 1 2 3; do VANDO_EXIT_AFTER_FIRST_FRAME=$mode "$bin" >/dev/null 2>&1; done
  for _ in $(seq "$runs"); do
    local s e
    s=$(date +%s%N)
    VANDO_EXIT_AFTER_FIRST_FRAME=$mode "$bin" >/dev/null 2>&1
    e=$(date +%s%N)
    t=$(( (e - s) / 1000 ))
    total=$(( total + t ))
    (( t < best )) && best=$t
  done
  printf '%-13s mean %6.1f ms   best %6.1f ms   (%d runs)\n' "$2" \
    "$(echo "$total / $runs / 1000" | bc -l)" "$(echo "$best / 1000" | bc -l)" "$runs"
}
measure 1 "first window"
measure root "root view"
