#!/usr/bin/env bash
# Per-frame cost of drawing a map: a 1000 x 1000-tile map against a 50 x 30 one
# at the same view (the same 966 visible tiles of 16 x 16 in a 640 x 360
# window), and those tiles against their floor, the same copies made by a plain
# SDL loop (bench/map_floor.c). The maps are written here, by make_map.lua.
# Each figure is instructions executed (valgrind), the difference of two run
# lengths (start-up and map loading cancel) less the same frames drawing no map
# (or, for the floor, copying nothing), the median of three runs a side. The
# goals: the large map costs at most 1.2 times the small one, the tiles at most
# 1.1 times their floor, and drawing the map allocates nothing in steady frames.
# Usage: bench/maps.sh path/to/troupe
set -euo pipefail
troupe=$(realpath "${1:?usage: bench/maps.sh path/to/troupe}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game="$work/game"
cp -r "$here/games/maps" "$game"
mkdir -p "$game/resources/maps"

# shellcheck disable=SC2046  # pkg-config prints several words on purpose
cc -O2 -o "$work/map_floor" "$here/map_floor.c" $(pkg-config --cflags --libs sdl2 SDL2_image)
"$work/map_floor" tileset "$game/resources/maps/tiles.png"
lua5.4 "$here/make_map.lua" 50 30 "$game/resources/maps/small.tmj" "$work/small.cells"
lua5.4 "$here/make_map.lua" 1000 1000 "$game/resources/maps/large.tmj" "$work/large.cells"

export AUTOGRADER=1 SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
engine() {  # map ("" for none), frames, [preload] -> the run's standard error
  ( cd "$game"
    if [ -n "$1" ]; then export BENCH_MAP=$1; fi
    BENCH_FRAMES=$2 LD_PRELOAD="${3:-}" "${@:4}" "$troupe" 2>&1 > /dev/null
    rm -rf frames )
}
# The floor's map corner, as MapDrawer places it: world (-4, -2.5) at 100
# pixels a unit, the camera at the origin in the window's centre.
floor() {  # copy (0 or 1), frames, [command prefix...] -> copies per frame
  "${@:3}" "$work/map_floor" run "$game/resources/maps/tiles.png" "$work/large.cells" 1000 1000 \
    -80 -70 "$2" "$1"
}

if command -v valgrind > /dev/null; then
  callgrind=(valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out")
  summary() { awk '/^summary:/ { print $2 }' "$work/callgrind.out"; }
  engine_instructions() {  # map, frames
    engine "$1" "$2" "" "${callgrind[@]}" > /dev/null
    summary
  }
  floor_instructions() {  # copy, frames
    floor "$1" "$2" "${callgrind[@]}" > /dev/null 2>&1
    summary
  }
  long=24
  short=12
  rounds=3
  per_frame() {  # counter, argument -> instructions a frame, start-up cancelled
    awk -v a="$("$1" "$2" $long)" -v b="$("$1" "$2" $short)" -v n=$((long - short)) \
      'BEGIN { printf "%.0f", (a - b) / n }'
  }
  median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
  small_counts=()
  large_counts=()
  floor_counts=()
  for ((round = 0; round < rounds; round++)); do
    none=$(per_frame engine_instructions "")
    small_counts+=($(( $(per_frame engine_instructions small) - none )))
    large_counts+=($(( $(per_frame engine_instructions large) - none )))
    floor_counts+=($(( $(per_frame floor_instructions 1) - $(per_frame floor_instructions 0) )))
  done
  small=$(median "${small_counts[@]}")
  large=$(median "${large_counts[@]}")
  floor_i=$(median "${floor_counts[@]}")
  copies=$(floor 1 1)
  echo "map of 1000 x 1000 tiles against 50 x 30 at one view ($copies tiles drawn): large" \
    "$large instructions/frame, small $small (medians of $rounds), ratio" \
    "$(awk -v l="$large" -v s="$small" 'BEGIN { printf "%.3f", l / s }') (goal 1.2 or less)"
  echo "  the visible tiles against a plain SDL loop making the same copies: engine $large" \
    "instructions/frame, floor $floor_i, ratio" \
    "$(awk -v e="$large" -v f="$floor_i" 'BEGIN { printf "%.3f", e / f }') (goal 1.1 or less)"
fi

cc -shared -fPIC -O2 -o "$work/alloc_counter.so" "$here/alloc_counter.c" -ldl
allocations() {  # map, frames
  engine "$1" "$2" "$work/alloc_counter.so" | awk '/^allocations/ { print $2 }'
}
per_frame_allocations() {  # map
  awk -v a="$(allocations "$1" 300)" -v b="$(allocations "$1" 100)" 'BEGIN { printf "%.1f", (a - b) / 200 }'
}
echo "  heap allocations in steady state: large map $(per_frame_allocations large) per frame," \
  "no map $(per_frame_allocations "") (the harness's frame capture)"
