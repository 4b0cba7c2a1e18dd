# Sourced by the score server's load scripts: a scratch folder ($work) that goes at exit together with the
# server started in it, and the server's start and stop. A script that starts more processes of its own
# defines stop_others, which the exit calls first.
work=$(mktemp -d)
pid=""
cleanup() {
  if declare -F stop_others > /dev/null; then stop_others; fi
  if [ -n "$pid" ]; then kill "$pid" 2> /dev/null || true; wait "$pid" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
command -v wrk > /dev/null || { echo "wrk is missing: apt-get install wrk" >&2; exit 1; }

# Rules that allow every read and write (and index userScore): the load scripts write and read whole tables.
open_rules="$(dirname "${BASH_SOURCE[0]}")/../../tests/server/open_rules.json"

# start_server BUILD_DIR [OPTION...]: BUILD_DIR's server on two cores (taskset -c 0,1), as on a small
# classroom machine, on the database $work/skor.db, with the options after; sets pid, and base to the
# address it listens on (ending in /).
start_server() {
  local server="$1/kenal-rupiah-skor"
  shift
  [ -x "$server" ] || { echo "no server at $server" >&2; exit 1; }
  taskset -c 0,1 "$server" --db "$work/skor.db" --quiet "$@" > "$work/out.txt" 2> "$work/err.txt" &
  pid=$!
  for _ in $(seq 200); do
    if [ -s "$work/out.txt" ]; then break; fi
    sleep 0.02
  done
  base=$(sed -n '1s/^listening on //p' "$work/out.txt")
  [ -n "$base" ] || { cat "$work/err.txt" >&2; exit 1; }
}

stop_server() {
  kill "$pid"
  wait "$pid" 2> /dev/null || true
  pid=""
}

# An empty database for the next start.
drop_database() { rm -f "$work"/skor.db*; }
