#!/bin/bash
# Resident memory of the menu in a window for two builds of the game side by side, in one run: each shows
# the menu for 10 s (or SECONDS_MENU), nothing touched, and the peak it reached (VmHWM) is read before it is
# stopped; three rounds, the two builds taking turns. Run it under xvfb-run -a.
# Usage: bench/package/menu_memory.sh BASELINE_PROGRAM PROGRAM
set -euo pipefail
seconds=${SECONDS_MENU:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
echo "== resident memory of the menu, peak over $seconds s"
for round in 1 2 3; do
    for program in "$1" "$2"; do
        mkdir -p "$work/data"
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
