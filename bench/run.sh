#!/usr/bin/env bash
# Per-frame cost of the actor passes (10,000 actors with one scripted OnUpdate
# each) against a plain Lua loop doing the same protected method calls, and
# against the floor: the same calls from a plain C loop on the Lua C API.
# All three are processor time per frame after a 30-frame warm-up.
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
  mkdir -p "$dir/resources/scenes"  # the scene is written here; git keeps no empty folder
  {
    printf '{"actors": [{"name": "stopper", "components": {"1": {"type": "Stopper"}}}'
    for ((i = 0; i < $2; i++)); do printf ',{"name": "mover", "components": {"1": {"type": "Mover"}}}'; done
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

# The floor: the same OnUpdate calls from a plain C loop on the Lua C API (the
# Lua library the engine links), timed the same way. The goal is a ratio of 1.1.
if command -v cc > /dev/null; then
  # shellcheck disable=SC2046  # pkg-config prints several words on purpose
  cc -O2 -o "$work/lua_floor" "$here/lua_floor.c" $(pkg-config --cflags --libs lua5.4-c++)
  floor=$("$work/lua_floor" "$here/games/actors/resources/component_types/Mover.lua" "$actors" "$frames")
  ratio=$(awk -v e="$engine" -v f="$floor" 'BEGIN { printf "%.2f", e / f }')
  echo "lifecycle calls, $actors OnUpdate: engine ${engine} ms/frame, C API floor ${floor} ms/frame, ratio ${ratio}"

  # Processor time on a shared machine moves by 2x from run to run; instruction
  # counts do not. Two run lengths cancel start-up, as for the allocations below.
  if command -v valgrind > /dev/null; then
    instructions() {  # dir, command... -> instructions executed by the whole run
      local dir=$1
      shift
      (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" \
         > /dev/null 2>&1)
      awk '/^summary:/ { print $2 }' "$work/callgrind.out"
    }
    engine_run() {  # game, frames
      (export BENCH_FRAMES="$2" AUTOGRADER=1 SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software \
         SDL_AUDIODRIVER=dummy && instructions "$work/$1" "$troupe")
    }
    floor_run() {  # frames
      instructions "$work" "$work/lua_floor" \
        "$here/games/actors/resources/component_types/Mover.lua" "$actors" "$1"
    }
    # Lua seeds its string hashes from the clock and a few addresses, so the
    # same run's count moves by up to 8% with the luck of its tables' collisions,
    # on either side. Each side is measured three times and the medians compared.
    long=40
    short=10
    rounds=3
    per_frame() { awk -v a="$1" -v b="$2" -v n=$((long - short)) 'BEGIN { printf "%.0f", (a - b) / n }'; }
    median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
    engine_counts=()
    floor_counts=()
    for ((round = 0; round < rounds; round++)); do
      engine_counts+=($(( $(per_frame "$(engine_run full $long)" "$(engine_run full $short)") \
                        - $(per_frame "$(engine_run empty $long)" "$(engine_run empty $short)") )))
      floor_counts+=("$(per_frame "$(floor_run $long)" "$(floor_run $short)")")
    done
    engine_i=$(median "${engine_counts[@]}")
    floor_i=$(median "${floor_counts[@]}")
    ratio=$(awk -v e="$engine_i" -v f="$floor_i" 'BEGIN { printf "%.2f", e / f }')
    echo "lifecycle calls, $actors OnUpdate: engine ${engine_i} instructions/frame," \
      "C API floor ${floor_i} instructions/frame (medians of $rounds), ratio ${ratio}" \
      "(goal 1.1 or less)"
  fi
fi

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
