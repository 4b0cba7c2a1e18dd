#!/bin/bash
# The worst frame of each scene switch (bench/app/switch_bench.cpp) for two builds side by side in one
# run, at 1280x720 and 2400x1080, in the real window under its own Xvfb. The baseline is a git revision of
# this repository, built in release into a temporary folder with this benchmark added to it; the other
# build is a release build folder of this tree.
# Usage: bench/app/switch_side_by_side.sh BASELINE_REVISION BUILD_DIR    (for example: main build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
revision=${1:?usage: switch_side_by_side.sh BASELINE_REVISION BUILD_DIR}
build=$(realpath "${2:?usage: switch_side_by_side.sh BASELINE_REVISION BUILD_DIR}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

git archive "$revision" | tar -x -C "$work"
if ! grep -q switch_bench "$work/bench/app/CMakeLists.txt"; then
    cp bench/app/switch_bench.cpp "$work/bench/app/"
    sed -n '/^add_executable(switch_bench/,/^target_compile_definitions(switch_bench/p' bench/app/CMakeLists.txt \
        >>"$work/bench/app/CMakeLists.txt"
fi
cmake -S "$work" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DKR_BUILD_TESTS=OFF >/dev/null
cmake --build "$work/build" -j "$(nproc)" --target kenal-rupiah kr_video switch_bench >/dev/null
cmake --build "$build" -j "$(nproc)" --target kenal-rupiah kr_video switch_bench >/dev/null

for size in 1280x720 2400x1080; do
    for which in "$revision:$work/build" "this tree:$build"; do
        echo "== $size, ${which%%:*}"
        KENAL_RUPIAH_VIDEO_MODULE="${which#*:}/kenal-rupiah-video.so" \
            xvfb-run -a -s "-screen 0 2560x1440x24" "${which#*:}/bench/app/switch_bench" "$size"
    done
done
