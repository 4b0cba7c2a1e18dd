#!/usr/bin/env bash
# Load figures of the score server on 127.0.0.1, by hand (never a timed test):
#   GETs of one record and committed PUTs with 32 connections (wrk), the idle server's memory, and the
#   server's peak memory while it answers a GET of a whole 1,000,000-record table.
# Usage: bench/server/run_wrk.sh BUILD_DIR [SECONDS]   (a Release build; wrk comes from Debian's wrk package)
set -euo pipefail

build=${1:?usage: run_wrk.sh BUILD_DIR [SECONDS]}
seconds=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
server="$build/kenal-rupiah-skor"
# Rules that allow every write: the PUTs go to a table of their own and a whole table is loaded.
open_rules="$here/../../tests/server/open_rules.json"
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

command -v wrk >/dev/null || { echo "wrk is missing: apt-get install wrk" >&2; exit 1; }
[ -x "$server" ] || { echo "no server at $server" >&2; exit 1; }

# The server on two cores, as on a small classroom machine.
start_server() {
  taskset -c 0,1 "$server" --db "$work/skor.db" --quiet --rules "$open_rules" > "$work/out.txt" 2> "$work/err.txt" &
  pid=$!
  for _ in $(seq 100); do
    if [ -s "$work/out.txt" ]; then break; fi
    sleep 0.05
  done
  base=$(sed -n '1s/^listening on //p' "$work/out.txt")
  [ -n "$base" ] || { cat "$work/err.txt" >&2; exit 1; }
}

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }
peak_kib() { awk '/^VmHWM:/ {print $2}' "/proc/$pid/status"; }

start_server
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
kill "$pid"; wait "$pid" 2>/dev/null || true
taskset -c 0,1 "$server" --db "$work/skor.db" --quiet --rules "$open_rules" --max-body $((size + 1024)) \
  > "$work/out.txt" 2> "$work/err.txt" &
pid=$!
for _ in $(seq 100); do [ -s "$work/out.txt" ] && break; sleep 0.05; done
base=$(sed -n '1s/^listening on //p' "$work/out.txt")
/usr/bin/time -f "PUT of the table: %e s" curl -s -o /dev/null -X PUT --data-binary "@$work/table.json" "${base}big.json"
kill "$pid"; wait "$pid" 2>/dev/null || true
start_server
before=$(peak_kib)
/usr/bin/time -f "GET of the table: %e s" curl -s -o "$work/got.json" "${base}big.json"
got=$(stat -c %s "$work/got.json")
echo "table body: $size bytes sent, $got bytes answered"
echo "server peak RSS: before $before KiB, after the GET $(peak_kib) KiB ($(awk -v p="$(peak_kib)" -v s="$got" 'BEGIN {printf "%.2f", p * 1024 / s}') x the body)"
