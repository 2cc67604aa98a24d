#!/usr/bin/env bash
# Memory soak: four small games run SOAK_FRAMES frames (20,000 by default)
# headless with frames discarded, and print their resident memory at a quarter
# and three quarters of the run and the growth in between. A long-running game
# must keep this growth near zero (the goal: at most 2 MB each).
#   churn:  4 short-lived actors a frame (Rigidbody, ParticleSystem, script), each
#           destroyed 30 frames later
#   reload: the scene (20 such actors) loaded again every 20 frames
#   text:   a timer and a score, two texts whose content changes every frame
#   subscribe: 4 actors a frame that subscribe to an event published every frame
#           and are destroyed 30 frames later without unsubscribing
# Usage: bench/soak.sh path/to/troupe
set -euo pipefail
troupe=$(realpath "${1:?usage: bench/soak.sh path/to/troupe}")
here=$(cd "$(dirname "$0")" && pwd)
frames=${SOAK_FRAMES:-20000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for game in churn reload text subscribe; do
  cp -r "$here/games/soak_$game" "$work/$game"
  # Shared pieces live once: the memory probe, the short-lived shot, and the demo's font.
  cp "$here/games/soak_common/"*.lua "$work/$game/resources/component_types/"
  mkdir -p "$work/$game/resources/fonts"
  cp "$here/../examples/demo/resources/fonts/DejaVuSans.ttf" "$work/$game/resources/fonts/"
  out=$(cd "$work/$game" && SOAK_FRAMES=$frames TROUPE_DISCARD_FRAMES=1 AUTOGRADER=1 \
          SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "$troupe")
  echo "$out" | awk -v g="$game" '
    BEGIN { n = 0 }
    /^rss / { frame[n] = $2; kb[n] = $3; n++ }
    END {
      if (n < 2) { printf "soak %s: no memory figures\n", g; exit 1 }
      printf "soak %-9s resident %.1f MB at frame %d, %.1f MB at frame %d: growth %.2f MB\n",
             g, kb[0] / 1024, frame[0], kb[1] / 1024, frame[1], (kb[1] - kb[0]) / 1024 }'
done
