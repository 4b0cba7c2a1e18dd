#!/usr/bin/env bash
# The web game's figures (bench/web/web_figures.js, in headless Chromium) beside the desktop game's
# start-up to its first frame of "opening" at 1280x720 (hyperfine, `--frames 1`) in the same run, with the
# load average before and after each. RELEASE_BUILD gives the desktop game and the score server.
# usage: xvfb-run -a bench/web/side_by_side.sh RELEASE_BUILD WEB_DIR   (after scripts/web-build)
set -euo pipefail
build="$(cd "${1:?usage: side_by_side.sh RELEASE_BUILD WEB_DIR}" && pwd)"
web_dir="${2:?usage: side_by_side.sh RELEASE_BUILD WEB_DIR}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# No sound card here; the game falls back to SDL's dummy device by itself, this only keeps ALSA quiet.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export NODE_PATH="${KR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kenal-rupiah/web}/node/node_modules"

echo "== desktop start-up: one frame, 1280x720 ($(uptime))"
hyperfine -N --warmup 3 --runs 20 --export-json "$scratch/start.json" \
  "$build/kenal-rupiah --frames 1 --data-dir $scratch/data"
desktop_ms=$(jq '.results[0].mean * 1000' "$scratch/start.json")
echo "== the web game ($(uptime))"
node "$(dirname "$0")/web_figures.js" "$build/kenal-rupiah-skor" "$web_dir" "$desktop_ms"
echo "== done ($(uptime))"
