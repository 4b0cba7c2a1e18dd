#!/bin/bash
# CPU while idle of two builds of the game side by side, in one run: each scene that is not a game but
# the video (which plays), both programs at once, each with its own data folder, 30 s (or SECONDS_IDLE)
# after 3 s to settle, nothing touched (/proc/PID/stat). Run it under xvfb-run -a.
# Usage: bench/package/idle_side_by_side.sh BASELINE_PROGRAM PROGRAM
set -euo pipefail
# shellcheck source=bench/package/idle_cpu.sh
source "$(dirname "$0")/idle_cpu.sh"
declare -A programs=([baseline]=$(realpath "$1") [program]=$(realpath "$2"))
seconds=${SECONDS_IDLE:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
echo "== CPU while idle, $seconds s, after 3 s to settle"
for scene in main mata_uang materi nilai_tertinggi; do
    for which in baseline program; do
        mkdir -p "$work/$which-$scene"
        idle_cpu "$scene ($which)" "$seconds" "${programs[$which]}" --scene "$scene" --data-dir "$work/$which-$scene" &
    done
done
wait
