#!/bin/bash
# Figures of the game as the package installs it (unpacked into a folder, data found next to its bin/),
# side by side with a bare SDL2 window built here from bench/app/bare_window.cpp, in one run:
#   - start-up to the first presented frame, 1280x720 (hyperfine);
#   - resident memory of the menu after 10 s (/usr/bin/time -v);
#   - CPU while idle, 30 s after 3 s to settle, nothing touched, on the menu and every scene that is not a
#     game but the video (which plays), all at once, each with its own data folder (/proc/PID/stat);
#   - the exposure of the classroom service as `systemd-analyze security` rates it.
# Usage: bench/package/installed_figures.sh [DEB]   (run it under xvfb-run -a; default DEB: build/package/)
set -euo pipefail
cd "$(dirname "$0")/../.."
deb=$(realpath "${1:-$(ls build/package/kenal-rupiah_*.deb)}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
game=$work/root/usr/bin/kenal-rupiah
# shellcheck disable=SC2046 # pkg-config's flags are words
c++ -O2 -o "$work/bare_window" bench/app/bare_window.cpp $(pkg-config --cflags --libs sdl2)
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
data=$work/data
mkdir -p "$data"

echo "== start-up: one presented frame, 1280x720"
hyperfine -N --warmup 3 --runs 30 "$work/bare_window" "$game --frames 1 --data-dir $data"

echo "== shared libraries loaded at start"
for program in "$work/bare_window" "$game"; do
    echo "$(basename "$program"): $(ldd "$program" | wc -l)"
done

echo "== resident memory of the menu, 600 frames"
/usr/bin/time -v "$game" --scene main --frames 600 --data-dir "$data" 2>&1 | grep "Maximum resident"

echo "== CPU while idle, 30 s, after 3 s to settle"
ticks=$(getconf CLK_TCK)
idle() { # NAME COMMAND...
    local name=$1 pid before after
    shift
    "$@" >/dev/null 2>&1 &
    pid=$!
    sleep 3
    before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep 30
    after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v n="$name" -v a="$before" -v b="$after" -v t="$ticks" \
        'BEGIN { printf "%-16s %5.2f %% of one core\n", n, 100 * (b - a) / t / 30 }'
}
for scene in main mata_uang materi nilai_tertinggi; do
    mkdir -p "$work/data_$scene"
    idle "$scene" "$game" --scene "$scene" --data-dir "$work/data_$scene" &
done
wait

echo "== systemd-analyze security of the classroom service"
mkdir -p "$work/root/usr/lib/systemd"
cp -a /lib/systemd/system "$work/root/usr/lib/systemd/"
unit=$(cd "$work/root" && find . -name kenal-rupiah-skor.service -path '*/systemd/system/*')
systemd-analyze security --offline=true --root="$work/root" "${unit#.}" | tail -1
