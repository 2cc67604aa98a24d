#!/usr/bin/env bash
# Per-frame cost of 10,000 animated draws of sprite sheet frames against the
# same number of whole-image draws of the same pixel size (16 x 16, spread over
# a 640 x 360 window, all drawn), and the heap allocations per frame of each in
# steady state. Each figure is the difference of two run lengths (start-up
# cancels): processor time, the median of three runs a side, and, with
# valgrind, instructions executed, which a shared machine does not disturb
# (the figure to read). The goal: frames cost at most 1.05 times images, and
# allocate nothing more per frame.
# Usage: bench/sheets.sh path/to/troupe
set -euo pipefail
troupe=$(realpath "${1:?usage: bench/sheets.sh path/to/troupe}")
here=$(cd "$(dirname "$0")" && pwd)
frames=${BENCH_FRAMES:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/games/sheets" "$work/game"

run() {  # mode, frames, [preload] -> "cpu_ms allocations"
  ( cd "$work/game"
    TIMEFORMAT='%3U %3S'
    { time BENCH_MODE=$1 BENCH_FRAMES=$2 AUTOGRADER=1 SDL_VIDEODRIVER=dummy \
        SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy LD_PRELOAD="${3:-}" "$troupe" \
        > /dev/null 2> "$work/err"; } 2> "$work/time"
    rm -rf frames
    awk '{ printf "%d ", ($1 + $2) * 1000 }' "$work/time"
    awk '/^allocations/ { print $2 }' "$work/err" )
}

per_frame() {  # mode -> median ms/frame of three long-minus-short pairs
  local samples=()
  for _ in 1 2 3; do
    read -r t_long _ <<< "$(run "$1" "$frames")"
    read -r t_short _ <<< "$(run "$1" $((frames / 2)))"
    samples+=("$(awk -v a="$t_long" -v b="$t_short" -v n=$((frames - frames / 2)) \
      'BEGIN { printf "%.3f", (a - b) / n }')")
  done
  printf '%s\n' "${samples[@]}" | sort -n | sed -n 2p
}

images=$(per_frame images)
sheet_frames=$(per_frame frames)
ratio=$(awk -v f="$sheet_frames" -v i="$images" 'BEGIN { printf "%.3f", f / i }')
echo "10,000 draws of 16 x 16: sheet frames ${sheet_frames} ms/frame, whole images ${images} ms/frame, ratio ${ratio}"

if command -v valgrind > /dev/null; then
  instructions() {  # mode, frames -> instructions executed by the whole run
    ( cd "$work/game"
      BENCH_MODE=$1 BENCH_FRAMES=$2 AUTOGRADER=1 SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software \
        SDL_AUDIODRIVER=dummy valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        "$troupe" > /dev/null 2>&1
      rm -rf frames
      awk '/^summary:/ { print $2 }' "$work/callgrind.out" )
  }
  per_frame_instructions() {  # mode -> instructions per frame
    local long short
    long=$(instructions "$1" 24)
    short=$(instructions "$1" 12)
    awk -v a="$long" -v b="$short" 'BEGIN { printf "%.0f", (a - b) / 12 }'
  }
  images=$(per_frame_instructions images)
  sheet_frames=$(per_frame_instructions frames)
  ratio=$(awk -v f="$sheet_frames" -v i="$images" 'BEGIN { printf "%.3f", f / i }')
  echo "  in instructions: sheet frames ${sheet_frames} a frame, whole images ${images}, ratio ${ratio}"
fi

if command -v cc > /dev/null; then
  cc -shared -fPIC -O2 -o "$work/alloc_counter.so" "$here/alloc_counter.c" -ldl
  for mode in frames images; do
    read -r _ a_long <<< "$(run $mode "$frames" "$work/alloc_counter.so")"
    read -r _ a_short <<< "$(run $mode $((frames / 2)) "$work/alloc_counter.so")"
    awk -v m="$mode" -v a="$a_long" -v b="$a_short" -v n=$((frames - frames / 2)) \
      'BEGIN { printf "  heap allocations in steady state, %s: %.1f per frame\n", m, (a - b) / n }'
  done
fi
