#!/usr/bin/env bash
# What the security rules cost, by hand (never a timed test): committed PUTs of one score record (wrk,
# 32 connections, bench/server/put_table_record.lua) against the same server with the packaged rules and
# with open rules (".read" and ".write" true at the root: no rule below is ever judged), in alternating
# rounds in the same run, the server on two cores.
# Usage: bench/server/rules_bench.sh BUILD_DIR [SECONDS] [ROUNDS]   (a Release build; wrk from Debian)
set -euo pipefail

build=${1:?usage: rules_bench.sh BUILD_DIR [SECONDS] [ROUNDS]}
seconds=${2:-10}
rounds=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/with_server.sh"

# One round: a fresh server with the given rules (none: the packaged ones), wrk against it, its rate.
round() {
  drop_database
  start_server "$build" "$@"
  out=$(taskset -c 2-7 wrk -t4 -c32 -d"${seconds}s" --latency -s "$here/put_table_record.lua" "$base")
  # The server's CPU time (user and system, in clock ticks) over the run, for the CPU a request costs.
  ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  stop_server
  grep -q 'errors: status 0 ' <<< "$out" || { echo "refused or failed requests:" >&2; echo "$out" >&2; exit 1; }
  rate=$(awk '/Requests\/sec/ {print $2}' <<< "$out")
  writes=$(grep -o 'writes: [0-9]*' <<< "$out" | awk '{print $2}')
  cpu=$(awk -v t="$ticks" -v n="$writes" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.1f", t * 1e6 / hz / n}')
  echo "$rate $cpu $(grep -o 'p99 [0-9.]* ms' <<< "$out")"
}

declare -a packaged open packaged_cpu open_cpu
for r in $(seq "$rounds"); do
  read -r pr pc pp <<< "$(round)"
  read -r or oc op <<< "$(round --rules "$open_rules")"
  echo "round $r: packaged rules $pr PUT/s, $pc us CPU a PUT ($pp); open rules $or PUT/s, $oc us CPU a PUT ($op)"
  packaged+=("$pr"); open+=("$or"); packaged_cpu+=("$pc"); open_cpu+=("$oc")
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
awk -v p="$(median "${packaged[@]}")" -v o="$(median "${open[@]}")" \
  -v pc="$(median "${packaged_cpu[@]}")" -v oc="$(median "${open_cpu[@]}")" 'BEGIN {
    printf "median PUT/s: packaged rules %.0f, open rules %.0f (%+.1f %%)\n", p, o, (p / o - 1) * 100
    printf "median server CPU a PUT: packaged rules %.1f us, open rules %.1f us (%+.1f %%)\n", pc, oc, (pc / oc - 1) * 100
  }'
