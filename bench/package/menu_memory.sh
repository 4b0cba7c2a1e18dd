#!/bin/bash
# Resident memory of the menu in a window for two builds of the game side by side, in one run: each shows
# the menu for 10 s (or SECONDS_MENU), nothing touched, and the peak it reached (VmHWM) is read before it is
# stopped; three rounds, the two builds taking turns. The data folder is new each time (the first start, with
# its welcome panel), or with MENU_FOLDER=used one that the same build has started in once before. Run it
# under xvfb-run -a.
# Usage: bench/package/menu_memory.sh BASELINE_PROGRAM PROGRAM
set -euo pipefail
seconds=${SECONDS_MENU:-10}
folder=${MENU_FOLDER:-fresh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
echo "== resident memory of the menu, peak over $seconds s, $folder data folder"
for round in 1 2 3; do
    for program in "$1" "$2"; do
        mkdir -p "$work/data"
        if [ "$folder" = used ]; then
            "$program" --scene main --frames 60 --data-dir "$work/data" >/dev/null 2>&1
        fi
        "$program" --scene main --data-dir "$work/data" >/dev/null 2>&1 &
        pid=$!
        sleep "$seconds"
        peak=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
        kill "$pid"
        wait "$pid" 2>/dev/null || true
        printf 'round %d  %-40s %6.1f MB\n' "$round" "$program" "$(echo "$peak / 1000" | bc -l)"
        rm -rf "$work/data"
    done
done
