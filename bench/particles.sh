#!/usr/bin/env bash
# Per-frame cost and heap allocations of one particle system holding 10,000 live
# particles (100 born and 100 expiring every frame, every per-particle feature on).
# The emitter sits at the camera so every particle survives culling and is drawn.
# Usage: bench/particles.sh path/to/troupe
set -euo pipefail
troupe=$(realpath "${1:?usage: bench/particles.sh path/to/troupe}")
here=$(cd "$(dirname "$0")" && pwd)
frames=${BENCH_FRAMES:-600}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/games/particles" "$work/game"

run() {  # frames, [preload] -> "cpu_ms allocations"
  local preload=${2:-}
  ( cd "$work/game"
    TIMEFORMAT='%3U %3S'
    { time BENCH_FRAMES=$1 AUTOGRADER=1 SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software \
        SDL_AUDIODRIVER=dummy LD_PRELOAD="$preload" "$troupe" > /dev/null 2> "$work/err"; } 2> "$work/time"
    awk '{ printf "%d ", ($1 + $2) * 1000 }' "$work/time"
    awk '/^allocations/ { print $2 } END { if (!found) print "" }' "$work/err" )
}

# The first 100 frames fill the system; two run lengths past that cancel start-up.
long=$frames
short=$((frames / 2))
read -r t_long _ <<< "$(run $long)"
read -r t_short _ <<< "$(run $short)"
awk -v a="$t_long" -v b="$t_short" -v n=$((long - short)) \
  'BEGIN { printf "10,000 live particles: %.3f ms/frame (update, draw requests and the scene pass)\n", (a - b) / n }'

if command -v cc > /dev/null; then
  cc -shared -fPIC -O2 -o "$work/alloc_counter.so" "$here/alloc_counter.c" -ldl
  read -r _ a_long <<< "$(run $long "$work/alloc_counter.so")"
  read -r _ a_short <<< "$(run $short "$work/alloc_counter.so")"
  awk -v a="$a_long" -v b="$a_short" -v n=$((long - short)) \
    'BEGIN { printf "heap allocations in steady state: %.1f per frame\n", (a - b) / n }'
fi
