#!/usr/bin/env bash
# Per-frame cost and heap allocations of one particle system holding 10,000 live
# particles (100 born and 100 expiring every frame, every per-particle feature on).
# Two copies of the game: the emitter at the camera (every particle is drawn) and
# far off screen (every request is culled), which isolates the particle system
# and the queue from the software renderer's copies.
# Usage: bench/particles.sh path/to/troupe
set -euo pipefail
troupe=$(realpath "${1:?usage: bench/particles.sh path/to/troupe}")
here=$(cd "$(dirname "$0")" && pwd)
frames=${BENCH_FRAMES:-600}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/games/particles" "$work/drawn"
cp -r "$here/games/particles" "$work/culled"
sed -i 's/"burst_quantity"/"x": 1000, "burst_quantity"/' "$work/culled/resources/scenes/main.scene"

run() {  # game, frames, [preload] -> "cpu_ms allocations"
  local game=$1
  shift
  local preload=${2:-}
  ( cd "$work/$game"
    TIMEFORMAT='%3U %3S'
    { time BENCH_FRAMES=$1 AUTOGRADER=1 SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software \
        SDL_AUDIODRIVER=dummy LD_PRELOAD="$preload" "$troupe" > /dev/null 2> "$work/err"; } 2> "$work/time"
    awk '{ printf "%d ", ($1 + $2) * 1000 }' "$work/time"
    awk '/^allocations/ { print $2 }' "$work/err" )
}

# The first 100 frames fill the system; two run lengths past that cancel start-up.
long=$frames
short=$((frames / 2))
have_cc=$(command -v cc > /dev/null && echo yes || echo no)
if [ "$have_cc" = yes ]; then
  cc -shared -fPIC -O2 -o "$work/alloc_counter.so" "$here/alloc_counter.c" -ldl
fi
for game in drawn culled; do
  read -r t_long _ <<< "$(run $game $long)"
  read -r t_short _ <<< "$(run $game $short)"
  awk -v g="$game" -v a="$t_long" -v b="$t_short" -v n=$((long - short)) \
    'BEGIN { printf "10,000 live particles, %s: %.3f ms/frame\n", g, (a - b) / n }'
  if [ "$have_cc" = yes ]; then
    read -r _ a_long <<< "$(run $game $long "$work/alloc_counter.so")"
    read -r _ a_short <<< "$(run $game $short "$work/alloc_counter.so")"
    awk -v g="$game" -v a="$a_long" -v b="$a_short" -v n=$((long - short)) \
      'BEGIN { printf "  heap allocations in steady state, %s: %.1f per frame\n", g, (a - b) / n }'
  fi
done
