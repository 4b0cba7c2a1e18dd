#!/usr/bin/env bash
# The write-ahead log of the score server under reads that overlap writes, by hand (never a timed test):
# 8 connections that GET a 50,000-record table over and over, and 4 that PUT records of it, against the
# real server process (on cores 0 and 1), for SECONDS (default 300). The sizes of skor.db-wal and skor.db are sampled every
# second; the largest and the last are printed, and at the end every record is checked to be there.
# Usage: bench/server/wal_growth.sh BUILD_DIR [SECONDS]   (a Release build; wrk comes from Debian's wrk)
set -euo pipefail

build=${1:?usage: wal_growth.sh BUILD_DIR [SECONDS]}
seconds=${2:-300}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/with_server.sh"
start_server "$build" --rules "$open_rules"

python3 - "$work/table.json" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("{")
    f.write(",".join('"pemain%d":{"userName":"pemain%d","userScore":%d}' % (i, i, i % 5000) for i in range(50000)))
    f.write("}")
PY
curl -sf -o /dev/null -X PUT --data-binary "@$work/table.json" "${base}skor_kuis.json"

size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
mib() { awk -v b="$1" 'BEGIN {printf "%.1f MiB", b / 1048576}'; }

taskset -c 2-7 wrk -t8 -c8 -d"${seconds}s" --timeout 30s -s "$here/table_reader.lua" "${base}skor_kuis.json" \
  > "$work/readers.txt" 2>&1 &
readers=$!
taskset -c 8-11 wrk -t4 -c4 -d"${seconds}s" --timeout 30s -s "$here/put_table_record.lua" "$base" \
  > "$work/writers.txt" 2>&1 &
writers=$!

largest=0
for ((t = 1; t <= seconds; ++t)); do
  sleep 1
  wal=$(size_of "$work/skor.db-wal")
  if [ "$wal" -gt "$largest" ]; then largest=$wal; fi
  if ((t % 30 == 0)); then
    echo "${t} s: log $(mib "$wal") (largest so far $(mib "$largest")), database $(mib "$(size_of "$work/skor.db")")"
  fi
done
wait "$readers" "$writers"
grep -E '^(reads|writes):' "$work/readers.txt" "$work/writers.txt" | sed 's/^[^:]*://'
echo "largest log: $(mib "$largest") ($largest bytes); at the end: $(mib "$(size_of "$work/skor.db-wal")"); database $(mib "$(size_of "$work/skor.db")")"
records=$(curl -sf "${base}skor_kuis.json" | python3 -c 'import json, sys; print(len(json.load(sys.stdin)))')
echo "records in the table: $records of 50000"
