#!/bin/bash
# Kills the real game with SIGKILL while it records answers: every answer that was on disk before the
# kill is still there afterwards, the file is whole (not moved aside), and the next run records on top.
# Usage: bunuh_saat_mencatat.sh GAME SEED
set -u
game=$1
seed=$2
# shellcheck source=../games/percakapan.sh
source "$(dirname "$0")/../games/percakapan.sh"
# shellcheck source=kuis.sh
source "$(dirname "$0")/kuis.sh"
db=$data/kemajuan.db

fail() {
    echo "$*" >&2
    exit 1
}
# How many answers the file holds, read as another program would; "-" while it is not there yet.
count() {
    python3 - "$db" <<'PY'
import sqlite3, sys
try:
    db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
    print(db.execute("SELECT count(*) FROM answers").fetchone()[0])
except sqlite3.Error:
    print("-")
PY
}
# Waits until the file holds n answers; the writer needs no more than moments, ten seconds is a fault.
until_on_disk() {
    local n=$1 tries
    for ((tries = 0; tries < 200; tries++)); do
        [[ $(count) == "$n" ]] && return
        sleep 0.05
    done
    fail "answer $n did not reach $db (it holds $(count))"
}

jawab_kuis 6 until_on_disk
# One more answer, and the kill at once, while its write may be under way.
ask "wait 1"
echo "tap Canvas/kuis/A" >&"${GAME[1]}"
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null

kept=$(count)
[[ $kept == 6 || $kept == 7 ]] || fail "after the kill the file holds $kept answers, not the 6 on disk before it"
compgen -G "$db.broken-*" >/dev/null && fail "the file was found broken after the kill"
printf 'load kuis\nwait 1\ntap Canvas/kuis/A\nwait 1.2\n' |
    "$game" --headless --script - --seed "$seed" --data-dir "$data" >/dev/null 2>&1 || fail "the game did not run again"
[[ $(count) == $((kept + 1)) ]] || fail "the next run left $(count) answers, not $((kept + 1))"
echo "kept $kept answers through the kill"
