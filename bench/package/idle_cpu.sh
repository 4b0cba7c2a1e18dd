# shellcheck shell=bash
# Sourced by the package benchmarks: idle_cpu NAME SECONDS COMMAND... starts the command, lets it settle
# 3 s, and prints the share of one core it used over the next SECONDS with nothing touched
# (/proc/PID/stat), then stops it.
idle_cpu() {
    local name=$1 seconds=$2 pid before after ticks
    shift 2
    ticks=$(getconf CLK_TCK)
    "$@" >/dev/null 2>&1 &
    pid=$!
    sleep 3
    before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep "$seconds"
    after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v n="$name" -v a="$before" -v b="$after" -v t="$ticks" -v s="$seconds" \
        'BEGIN { printf "%-28s %5.2f %% of one core\n", n, 100 * (b - a) / t / s }'
}
