#!/usr/bin/env bash
# Per-frame cost of the actor passes (10,000 actors with one scripted OnUpdate
# each) against a plain Lua loop doing the same protected method calls.
# Usage: bench/run.sh path/to/troupe
set -euo pipefail
troupe=$(realpath "${1:?usage: bench/run.sh path/to/troupe}")
here=$(cd "$(dirname "$0")" && pwd)
actors=10000
frames=${BENCH_FRAMES:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_game() {  # name, number of movers
  local dir="$work/$1"
  cp -r "$here/games/actors" "$dir"
  {
    printf '{"actors": [{"name": "stopper", "components": {"1": {"type": "Stopper"}}}'
    for ((i = 0; i < $2; i++)); do printf ',{"template": "Mover"}'; done
    printf ']}\n'
  } > "$dir/resources/scenes/main.scene"
}

run_ms() {  # game dir, frames -> CPU milliseconds (user + system) of the run
  local cpu
  cpu=$( { TIMEFORMAT='%3U %3S'; time (cd "$1" && BENCH_FRAMES=$2 AUTOGRADER=1 \
      SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
      "$troupe" > /dev/null); } 2>&1 | tail -n 1)
  awk -v t="$cpu" 'BEGIN { split(t, p, " "); printf "%d", (p[1] + p[2]) * 1000 }'
}

make_game full "$actors"
make_game empty 0

# Two run lengths cancel start-up and scene loading; the empty game cancels the
# frame's fixed costs (clear, capture, present). CPU time, not wall time, so that
# other work on the machine disturbs the figures less.
long=$frames
short=$((frames / 3))
full_long=$(run_ms "$work/full" $long)
full_short=$(run_ms "$work/full" $short)
empty_long=$(run_ms "$work/empty" $long)
empty_short=$(run_ms "$work/empty" $short)
engine=$(awk -v a="$full_long" -v b="$full_short" -v c="$empty_long" -v d="$empty_short" \
  -v n=$((long - short)) 'BEGIN { printf "%.3f", ((a - b) - (c - d)) / n }')
plain=$(lua5.4 "$here/plain_lua.lua" "$actors" "$frames")
ratio=$(awk -v e="$engine" -v p="$plain" 'BEGIN { printf "%.2f", e / p }')
echo "actor passes, $actors actors: engine ${engine} ms/frame, plain Lua ${plain} ms/frame, ratio ${ratio}"

if command -v cc > /dev/null; then
  cc -shared -fPIC -O2 -o "$work/alloc_counter.so" "$here/alloc_counter.c" -ldl
  count() {
    (cd "$work/full" && BENCH_FRAMES=$1 AUTOGRADER=1 SDL_VIDEODRIVER=dummy \
       SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy LD_PRELOAD="$work/alloc_counter.so" \
       "$troupe" 2>&1 >/dev/null | awk '/^allocations/ { print $2 }')
  }
  a_long=$(count $long)
  a_short=$(count $short)
  awk -v a="$a_long" -v b="$a_short" -v n=$((long - short)) -v k="$actors" \
    'BEGIN { printf "heap allocations in steady state: %.1f per frame, %.4f per OnUpdate call\n", (a - b) / n, (a - b) / n / k }'
fi
