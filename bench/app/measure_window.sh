#!/usr/bin/env bash
# Whole-process figures of the game's window under Xvfb, from a release build folder:
#   start-up to the first presented frame of "opening" beside a bare SDL2 window (hyperfine),
#   peak resident memory of the running menu (/usr/bin/time -v), CPU of the idle menu over 10 s (/proc).
# usage: bench/app/measure_window.sh BUILD_DIR   (run it under xvfb-run -a)
set -euo pipefail
build="$(cd "${1:?usage: measure_window.sh BUILD_DIR}" && pwd)"
game="$build/kenal-rupiah"
bare="$build/bench/app/bare_window"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# No sound card here; the game falls back to SDL's dummy device by itself, this only keeps ALSA quiet.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

echo "== start-up: one presented frame, 1280x720"
hyperfine -N --warmup 3 --runs 30 "$bare" "$game --frames 1 --data-dir $data"

echo "== peak memory of the menu over 600 frames"
/usr/bin/time -v "$game" --scene main --frames 600 --data-dir "$data" 2>&1 | grep "Maximum resident"

echo "== CPU of the idle menu over 10 s, after 2 s to settle"
"$game" --scene main --data-dir "$data" &
pid=$!
sleep 2
ticks=$(getconf CLK_TCK)
before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
sleep 10
after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
kill "$pid"
wait "$pid" 2>/dev/null || true
awk -v a="$before" -v b="$after" -v t="$ticks" 'BEGIN { printf "%.1f %% of one core\n", 100 * (b - a) / t / 10 }'
