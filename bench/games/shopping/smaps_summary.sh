#!/bin/sh
# What a running program's resident memory is made of: the resident kilobytes of /proc/PID/smaps summed
# by what is mapped (each library, the heap, anonymous mappings), the largest first.
#
#   bench/games/shopping/smaps_summary.sh PID [LINES]
set -eu
awk '
  /^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? $6 : "[anonymous]"; sub(/.*\//, "", name); next }
  /^Rss:/ { rss[name] += $2; total += $2 }
  END { for (n in rss) printf "%8d kB  %s\n", rss[n], n; printf "%8d kB  (all)\n", total }
' "/proc/$1/smaps" | sort -rn | head -n "${2:-25}"
