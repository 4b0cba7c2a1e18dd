#!/bin/bash
# Makes the screenshots that the AppStream metainfo shows (dist/screenshots/), with the game's own
# --screenshot in a real window under Xvfb: the menu, the quiz, the exchange game and the shopping game,
# 1280x720 scaled to 960x540 JPEG to stay small.
# Usage: tools/make_screenshots.sh [GAME]   (default: build/release/kenal-rupiah)
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/kenal-rupiah}
for tool in xvfb-run convert; do
    command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shoot() { # SCENE FILE
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$work/data" --seed 7 \
        --window 1280x720 --scene "$1" --frames 120 --screenshot "$work/$2.png" >/dev/null
    convert "$work/$2.png" -resize 960x540 -strip -quality 88 "dist/screenshots/$2.jpg"
}
# The menu shows its first-run panel once; the second start shows the menu itself.
shoot main menu
shoot main menu
shoot kuis kuis
shoot tukar_uang tukar_uang
shoot ar_blanja ar_blanja
ls -l dist/screenshots
