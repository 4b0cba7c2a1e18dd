#!/usr/bin/env bash
# The voice's figures beside their baselines, in one run, on one core:
#   bench/app/voice_bench.sh [build/release]
# - voice_bench: tap to first sample (uncached and cached), synthesis speed, memory, frame time;
# - the espeak-ng program speaking the same word problem to a file (hyperfine), the baseline of speed;
# - the game's peak resident memory for the same headless quiz run with and without its voice data.
set -euo pipefail
build="${1:-build/release}"
core="${VOICE_BENCH_CORE:-2}"
export SDL_AUDIODRIVER=dummy
# The benchmark program does not sit beside the game's speech module as the game does.
export KENAL_RUPIAH_SPEECH_MODULE="${KENAL_RUPIAH_SPEECH_MODULE:-$(realpath "$build")/kenal-rupiah-speech.so}"
words="Budi membeli dua Buku Tulis dan tiga Pensil. Harga satu Buku Tulis adalah tiga ribu lima ratus rupiah dan \
harga satu Pensil adalah dua ribu rupiah maka berapa yang harus dibayar oleh Budi untuk semua barang itu?"

taskset -c "$core" "$build/bench/app/voice_bench"
taskset -c "$core" hyperfine --warmup 3 --runs 30 -N "espeak-ng -v id -s 150 -w /dev/null '$words'"

data=$(mktemp -d)
empty=$(mktemp -d)
trap 'rm -rf "$data" "$empty"' EXIT
peak() {
  /usr/bin/time -v taskset -c "$core" "$build/kenal-rupiah" --headless --data-dir "$data" --scene kuis --frames 600 \
    2>&1 >/dev/null | awk '/Maximum resident/ {print $6}'
}
with=$(peak)
without=$(ESPEAK_DATA_PATH="$empty" peak)
echo "peak resident memory of a headless quiz run: with the voice ${with} kB, without ${without} kB," \
  "the voice adds $((with - without)) kB"
