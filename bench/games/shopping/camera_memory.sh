#!/bin/sh
# The resident memory the camera adds: the shopping scene for 10 s with a video standing in for the camera
# beside the same scene with the camera off, what the camera run's resident memory is made of (from
# /proc/PID/smaps, after 8 s), and whether the menu has loaded any of OpenCV.
#
#   bench/games/shopping/camera_memory.sh GAME VIDEO      (a video from tools/uang_kamera.py video)
set -eu
game=$1
video=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
play() {
  (echo "load ar_blanja"; i=0; while [ $i -lt 100 ]; do echo "frames 6"; sleep 0.1; i=$((i + 1)); done) |
    /usr/bin/time -v "$game" --headless --script - --data-dir "$work/$1" --camera "$2" 2>&1 >/dev/null |
    sed -n 's/.*Maximum resident set size (kbytes): //p'
}
off=$(play off none)
on=$(play on "$video")
echo "shopping scene, camera off:            $((off / 1024)) MB peak resident"
echo "shopping scene, camera and recogniser: $((on / 1024)) MB peak resident (+$(((on - off) / 1024)) MB)"
# The camera run again, its mappings read while the camera watches.
(echo "load ar_blanja"; i=0; while [ $i -lt 100 ]; do echo "frames 6"; sleep 0.1; i=$((i + 1)); done) |
  "$game" --headless --script - --data-dir "$work/parts" --camera "$video" >/dev/null 2>&1 &
sleep 8
pid=$(pgrep -n -f "data-dir $work/parts" || true)
echo "what the camera run holds, by mapping:"
[ -n "$pid" ] && "$(dirname "$0")/smaps_summary.sh" "$pid" 30
wait
# The menu: is any of OpenCV mapped into the game?
(echo "load main"; sleep 2; echo "frames 2") | "$game" --headless --script - --data-dir "$work/menu" >/dev/null 2>&1 &
sleep 1
pid=$(pgrep -n -f "data-dir $work/menu" || true)
if [ -n "$pid" ] && grep -q opencv "/proc/$pid/maps"; then
  echo "menu: OpenCV is loaded"
else
  echo "menu: none of OpenCV is loaded"
fi
wait
