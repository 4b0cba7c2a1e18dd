#!/usr/bin/env bash
# HTTPS beside plain HTTP, by hand (never a timed test): the score server's GETs of one record and committed
# PUTs with 32 keep-alive connections (wrk), and its resident memory idle and with those connections
# open, for the same build over plain HTTP and over TLS with a throwaway certificate, one after the other.
# Given a second (baseline) build, its plain HTTP is measured first, the same way.
# Usage: bench/server/tls_wrk.sh BUILD_DIR [SECONDS [BASELINE_BUILD_DIR]]   (Release builds)
set -euo pipefail

build=${1:?usage: tls_wrk.sh BUILD_DIR [SECONDS [BASELINE_BUILD_DIR]]}
seconds=${2:-10}
baseline=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/with_server.sh"

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=localhost \
  -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout "$work/kelas.key" -out "$work/kelas.pem" 2> /dev/null
chmod 600 "$work/kelas.key"

# measure NAME BUILD [OPTION...]: one server, fresh database, the figures.
measure() {
  local name=$1 dir=$2
  shift 2
  drop_database
  start_server "$dir" --rules "$open_rules" "$@"
  sleep 0.5
  local idle
  idle=$(rss_kib)
  curl -s --cacert "$work/kelas.pem" -X PUT -d '{"userName":"Budi","userScore":120}' \
    "${base}skor_kuis/Budi.json" > /dev/null
  local get put
  get=$(taskset -c 2-7 wrk -t4 -c32 -d"${seconds}s" -s "$here/get_record.lua" "${base}skor_kuis/Budi.json")
  put=$(taskset -c 2-7 wrk -t4 -c32 -d"${seconds}s" -s "$here/put_record.lua" "$base")
  printf '%-24s GET %9s req/s  PUT %9s req/s  idle RSS %6s KiB  after load %6s KiB\n' "$name" \
    "$(awk '/Requests\/sec/ {print $2}' <<< "$get")" "$(awk '/Requests\/sec/ {print $2}' <<< "$put")" \
    "$idle" "$(rss_kib)"
  printf '%-24s GET %s\n%-24s PUT %s\n' "" "$(grep -o 'p50.*' <<< "$get")" "" "$(grep -o 'p50.*' <<< "$put")"
  stop_server
}

echo "load: $(uptime | sed 's/.*load average/load average/'); server on cores 0,1, wrk on 2-7, ${seconds} s each"
if [ -n "$baseline" ]; then
  measure "baseline, plain HTTP" "$baseline"
fi
measure "plain HTTP" "$build"
measure "HTTPS (TLS, P-256 key)" "$build" --tls-cert "$work/kelas.pem" --tls-key "$work/kelas.key"
echo "load: $(uptime | sed 's/.*load average/load average/')"
