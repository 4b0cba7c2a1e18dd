#!/usr/bin/env bash
# The score server's figures under load, side by side with another build of it (the baseline), by hand
# (never a timed test). Each server runs on two cores (taskset -c 0,1), the load on cores 2-7:
#   1. a normal client's GETs (wrk, one connection) while 200 trickling connections and 2 header floods
#      run (bench/server/hostile_load.py): latency p99 and the server's peak resident memory;
#   2. the first 10 s of wrk -t2 -c32 --timeout 20s on a freshly started server, 5 fresh servers;
#   3. GET and committed PUT throughput with 32 connections, ROUNDS rounds, the two builds in turn.
# Usage: bench/server/compare_hostile.sh BUILD_DIR BASELINE_BUILD_DIR [ROUNDS] [SECONDS] [PARTS]
#   (Release builds; PARTS is any of "load fresh throughput", all three by default)
set -euo pipefail

builds=("${1:?usage: compare_hostile.sh BUILD_DIR BASELINE_BUILD_DIR [ROUNDS] [SECONDS]}" "${2:?baseline build}")
rounds=${3:-3}
seconds=${4:-10}
parts=${5:-load fresh throughput}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/with_server.sh"
load=""
stop_others() {
  if [ -n "$load" ]; then kill "$load" 2>/dev/null || true; wait "$load" 2>/dev/null || true; fi
}

# A fresh server of the build with one record, Budi's.
start_budi() {
  drop_database
  start_server "$1"
  port=${base##*:}; port=${port%/}
  curl -s --retry 5 --retry-connrefused -X PUT -d '{"userName":"Budi","userScore":120}' \
    "${base}skor_kuis/Budi.json" > /dev/null
}
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0; }
get_wrk() { taskset -c 2-7 wrk "$@" --latency -s "$here/get_record.lua" "${base}skor_kuis/Budi.json"; }

for b in "${builds[@]}"; do
  [[ $parts == *load* ]] || break
  echo "== $b: normal GETs beside 200 trickling connections and 2 header floods, ${seconds} s"
  start_budi "$b"
  taskset -c 8,9 python3 "$here/hostile_load.py" "$port" 200 2 &
  load=$!
  sleep 2
  peak=0
  ( while kill -0 "$pid" 2>/dev/null; do rss_kib; sleep 0.2; done ) > "$work/rss.txt" &
  sampler=$!
  get_wrk -t1 -c1 -d"${seconds}s" --timeout 20s | grep -E 'Requests/sec|p99' || true
  kill "$load"; wait "$load" 2>/dev/null || true; load=""
  kill "$sampler" 2>/dev/null || true; wait "$sampler" 2>/dev/null || true
  peak=$(sort -n "$work/rss.txt" | tail -1)
  echo "server RSS peak ${peak} KiB"
  stop_server
done

for b in "${builds[@]}"; do
  [[ $parts == *fresh* ]] || break
  echo "== $b: first 10 s of wrk -t2 -c32 --timeout 20s on 5 fresh servers"
  for _ in 1 2 3 4 5; do
    start_budi "$b"
    get_wrk -t2 -c32 -d10s --timeout 20s | grep -E '^p50' || true
    stop_server
  done
done

# The server's processor time (user and system, in clock ticks) so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
# "REQUESTS/s p99 CPU_US_PER_REQUEST" of one wrk run (its arguments): on a shared machine the throughput
# swings with the neighbours' load, the server's processor time per request much less.
measure() {
  local before after out
  before=$(cpu_ticks)
  out=$(taskset -c 2-7 wrk "$@")
  after=$(cpu_ticks)
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" '
    /requests in/ {n = $1} /Requests\/sec/ {r = $2} /^p50/ {p99 = $5}
    END {printf "%s/s p99 %s ms %.1f us CPU a request", r, p99, n ? t * 1e6 / hz / n : 0}' <<< "$out"
}
for r in $(seq "$rounds"); do
  [[ $parts == *throughput* ]] || break
  for b in "${builds[@]}"; do
    start_budi "$b"
    get=$(measure -t4 -c32 -d"${seconds}s" -s "$here/get_record.lua" "${base}skor_kuis/Budi.json")
    put=$(measure -t4 -c32 -d"${seconds}s" -s "$here/put_record.lua" "$base")
    echo "round $r $b: GET $get   PUT $put"
    stop_server
  done
done
