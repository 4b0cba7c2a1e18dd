#!/usr/bin/env bash
# A multi-location update (PATCH) of many paths, the last of which lies below the first, so the server
# must refuse it (400, the paths overlap) after judging every pair it compares. By hand, never a timed
# test: the median of 5 answers for each build, side by side in one run.
# Usage: bench/server/patch_paths_bench.sh BUILD_DIR [BASELINE_BUILD_DIR] [PATHS]   (Release builds)
set -euo pipefail

builds=("${1:?usage: patch_paths_bench.sh BUILD_DIR [BASELINE_BUILD_DIR] [PATHS]}")
[ -n "${2:-}" ] && builds+=("$2")
paths=${3:-20000}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/with_server.sh"

python3 - "$paths" > "$work/body.json" <<'PY'
import sys
n = int(sys.argv[1])
sys.stdout.write("{" + ",".join('"p%d":1' % i for i in range(n)) + ',"p0/userScore":2}')
PY
echo "PATCH of $paths paths and one below the first, $(stat -c %s "$work/body.json") bytes"

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
for build in "${builds[@]}"; do
  drop_database
  start_server "$build" --rules "$open_rules"
  status=$(curl -s -o /dev/null -w '%{http_code}' -X PATCH --data-binary @"$work/body.json" "${base}t.json")
  ms=$(for _ in 1 2 3 4 5; do
    curl -s -o /dev/null -w '%{time_total}\n' -X PATCH --data-binary @"$work/body.json" "${base}t.json"
  done | median)
  echo "$build: answer $status, median $(awk -v s="$ms" 'BEGIN {printf "%.1f", s * 1000}') ms"
  stop_server
done
