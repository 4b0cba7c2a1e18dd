#!/bin/bash
# Peak resident memory over every scene, for two builds of the game side by side in one run: a headless
# test-driver script loads each scene of scenes/ in turn, lets it run 3 s of its virtual clock and draws
# it (a screenshot, so that its pictures and texts are made), and /usr/bin/time -v gives the peak.
# Usage: bench/package/peak_memory.sh BASELINE_PROGRAM PROGRAM
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
for scene in scenes/*.json; do
    name=$(basename "$scene" .json)
    printf 'load %s\nwait 3\nscreenshot %s/%s.png\n' "$name" "$work" "$name"
done >"$work/every_scene.krs"
echo "== peak resident memory over every scene"
for program in "$1" "$2"; do
    mkdir -p "$work/data"
    peak=$(/usr/bin/time -v "$program" --headless --script "$work/every_scene.krs" --data-dir "$work/data" \
        2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}')
    printf '%-40s %6.1f MB\n' "$program" "$(echo "$peak / 1000" | bc -l)"
    rm -rf "$work/data"
done
