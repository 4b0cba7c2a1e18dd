#!/usr/bin/env bash
# The top-ten query against reading the whole table, by hand (never a timed test). A 1,000,000-record
# /skor_kuis is stored in one PUT; the server runs on two cores (taskset -c 0,1), the clients on 2-7.
#   1. orderBy="userScore"&limitToLast=10: wrk -t1 -c1 for SECONDS (p50, p99) and the answer's size, then
#      the high-score panel's two queries the same way;
#   2. the whole table, 5 GETs with curl (median time and size), the same server in the same run;
#   3. committed PUTs of records of that indexed table (wrk -t4 -c32, bench/server/put_table_record.lua),
#      beside the same on the baseline build when one is given, with the server's CPU time a request.
# Usage: bench/server/query_bench.sh BUILD_DIR [BASELINE_BUILD_DIR] [SECONDS] [RECORDS]   (Release builds)
set -euo pipefail

builds=("${1:?usage: query_bench.sh BUILD_DIR [BASELINE_BUILD_DIR] [SECONDS] [RECORDS]}")
[ -n "${2:-}" ] && builds+=("$2")
seconds=${3:-10}
records=${4:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/with_server.sh"

python3 - "$records" > "$work/table.json" <<'PY'
import random, sys
random.seed(17)
n = int(sys.argv[1])
sys.stdout.write("{" + ",".join('"pemain%d":{"userName":"pemain%d","userScore":%d}' % (i, i, random.randrange(100000))
                                for i in range(n)) + "}")
PY
echo "table: $records records, $(stat -c %s "$work/table.json") bytes"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

for b in "${builds[@]}"; do
  echo "== $b"
  drop_database
  start_server "$b" --rules "$open_rules" --max-body 1000000000
  put=$(curl -s -o /dev/null -w '%{http_code} %{time_total}' -X PUT --data-binary @"$work/table.json" \
    "${base}skor_kuis.json")
  echo "PUT of the whole table: status ${put% *}, ${put#* } s"
  query="${base}skor_kuis.json?orderBy=%22userScore%22&limitToLast=10"
  if [ "$(curl -s -o "$work/top.json" -w '%{http_code}' "$query")" = 200 ]; then
    echo "top ten: $(stat -c %s "$work/top.json") bytes"
    taskset -c 2-7 wrk -t1 -c1 -d"${seconds}s" --latency -s "$here/get_record.lua" "$query" |
      grep -E 'Requests/sec|^p50' | tr '\n' ' '
    echo
    # The game's own pair: the ten best up to the largest 32-bit score, then the start of the tenth score.
    for q in "${query}&endAt=2147483647" "${base}skor_kuis.json?orderBy=%22userScore%22&startAt=99990&limitToFirst=10"; do
      echo -n "${q#"$base"}: "
      taskset -c 2-7 wrk -t1 -c1 -d"${seconds}s" --latency -s "$here/get_record.lua" "$q" |
        grep -E 'Requests/sec|^p50' | tr '\n' ' '
      echo
    done
  else
    echo "top ten: refused ($(cat "$work/top.json"))"
  fi
  for _ in 1 2 3 4 5; do
    curl -s -o "$work/all.json" -w '%{time_total}\n' "${base}skor_kuis.json"
  done > "$work/times.txt"
  median < "$work/times.txt" |
    awk -v size="$(stat -c %s "$work/all.json")" '{printf "whole table: median %.1f ms, %d bytes\n", $1 * 1000, size}'
  before=$(cpu_ticks)
  out=$(taskset -c 2-7 wrk -t4 -c32 -d"${seconds}s" --latency -s "$here/put_table_record.lua" "$base")
  after=$(cpu_ticks)
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" '
    /requests in/ {n = $1} /Requests\/sec/ {r = $2} /^writes/ {line = $0}
    END {printf "indexed PUT: %s/s %.1f us CPU a request; %s\n", r, n ? t * 1e6 / hz / n : 0, line}' <<< "$out"
  stop_server
done
