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

run() {  # game dir, frames -> milliseconds per frame, as the game itself measured it
  (cd "$1" && BENCH_FRAMES=$2 AUTOGRADER=1 SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software \
     SDL_AUDIODRIVER=dummy "$troupe")
}

make_game full "$actors"
make_game empty 0

# The game times itself after a warm-up, so start-up and scene loading stay out;
# the empty game's frames (clear, capture, present) are taken off.
full=$(run "$work/full" "$frames")
empty=$(run "$work/empty" "$frames")
engine=$(awk -v a="$full" -v b="$empty" 'BEGIN { printf "%.3f", a - b }')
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
  long=$frames
  short=$((frames / 3))
  a_long=$(count $long)
  a_short=$(count $short)
  awk -v a="$a_long" -v b="$a_short" -v n=$((long - short)) -v k="$actors" \
    'BEGIN { printf "heap allocations in steady state: %.1f per frame, %.4f per OnUpdate call\n", (a - b) / n, (a - b) / n / k }'
fi
