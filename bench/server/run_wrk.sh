#!/usr/bin/env bash
# Load figures of the score server on 127.0.0.1, by hand (never a timed test):
#   GETs of one record and committed PUTs with 32 connections (wrk), the idle server's memory, and the
#   server's peak memory while it answers a GET of a whole 1,000,000-record table.
# Usage: bench/server/run_wrk.sh BUILD_DIR [SECONDS]   (a Release build; wrk comes from Debian's wrk package)
set -euo pipefail

build=${1:?usage: run_wrk.sh BUILD_DIR [SECONDS]}
seconds=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/with_server.sh"

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }
peak_kib() { awk '/^VmHWM:/ {print $2}' "/proc/$pid/status"; }

start_server "$build" --rules "$open_rules"
sleep 0.5
echo "idle server: RSS $(rss_kib) KiB"

curl -s -X PUT -d '{"userName":"Budi","userScore":120}' "${base}skor_kuis/Budi.json" > /dev/null
echo "== GET one record, 32 connections, ${seconds} s"
taskset -c 2-7 wrk -t4 -c32 -d"${seconds}s" --latency -s "$here/get_record.lua" "${base}skor_kuis/Budi.json" |
  grep -E 'Requests/sec|p50|Latency ' || true

echo "== PUT one record (committed), 32 connections, ${seconds} s"
taskset -c 2-7 wrk -t4 -c32 -d"${seconds}s" --latency -s "$here/put_record.lua" "$base" |
  grep -E 'Requests/sec|p50|Latency ' || true
echo "after load: RSS $(rss_kib) KiB"

echo "== GET of a whole 1,000,000-record table"
python3 - "$work/table.json" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("{")
    f.write(",".join('"pemain%d":{"userName":"pemain%d","userScore":%d}' % (i, i, i % 5000) for i in range(1000000)))
    f.write("}")
PY
size=$(stat -c %s "$work/table.json")
# Load it in with the body limit raised, then restart so the peak counts the read alone.
stop_server
start_server "$build" --rules "$open_rules" --max-body $((size + 1024))
/usr/bin/time -f "PUT of the table: %e s" curl -s -o /dev/null -X PUT --data-binary "@$work/table.json" "${base}big.json"
stop_server
start_server "$build" --rules "$open_rules"
before=$(peak_kib)
/usr/bin/time -f "GET of the table: %e s" curl -s -o "$work/got.json" "${base}big.json"
got=$(stat -c %s "$work/got.json")
echo "table body: $size bytes sent, $got bytes answered"
echo "server peak RSS: before $before KiB, after the GET $(peak_kib) KiB ($(awk -v p="$(peak_kib)" -v s="$got" 'BEGIN {printf "%.2f", p * 1024 / s}') x the body)"
