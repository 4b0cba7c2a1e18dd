#!/bin/bash
# The classroom with the real game and the real score server: the game's score address is a classroom
# server that is not running; the child answers quiz questions, which wait in kemajuan.db; the server
# starts, and then holds each of those answers exactly once, as recorded. Then "Hapus data", behind the
# grown-up gate, removes them from the server too.
# Usage: kelas_main.sh GAME SERVER
set -u
game=$1
server=$2
seed=3
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export KENAL_RUPIAH_SCORE_URL=http://127.0.0.1:$port/
errors=$(mktemp)
exec 7>"$errors"
galat_fd=7
# shellcheck source=../games/percakapan.sh
source "$(dirname "$0")/../games/percakapan.sh"
# shellcheck source=gerbang.sh
source "$(dirname "$0")/gerbang.sh"
# shellcheck source=kuis.sh
source "$(dirname "$0")/kuis.sh"
server_pid=
trap '[[ -n $server_pid ]] && kill "$server_pid"; rm -rf "$data" "$errors"' EXIT

fail() {
    echo "$*" >&2
    cat "$errors" >&2
    exit 1
}
# What kemajuan.db holds, read as another program would: "answers waiting" or the waiting ids.
outbox() {
    python3 - "$data/kemajuan.db" "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
if sys.argv[2] == "ids":
    print(" ".join(r[0] for r in db.execute("SELECT key FROM outbox ORDER BY key")))
elif sys.argv[2] == "removals":
    print(db.execute("SELECT count(*) FROM removals").fetchone()[0])
else:
    print(db.execute("SELECT count(*) FROM answers").fetchone()[0], db.execute("SELECT count(*) FROM outbox").fetchone()[0])
PY
}
until_outbox() {
    local tries
    for ((tries = 0; tries < 600; tries++)); do
        [[ $(outbox counts) == "$1" ]] && return
        sleep 0.05
    done
    fail "kemajuan.db holds $(outbox counts) (answers, waiting), not $1"
}

# The q-th answer is recorded and waits in the outbox.
menunggu() { until_outbox "$1 $1"; }
jawab_kuis 5 menunggu
grep -q "classroom server did not take the answers" "$errors" || fail "the game never tried the classroom server"
waiting=$(outbox ids)

"$server" --listen "127.0.0.1:$port" --db "$data/skor-kelas.db" --secret-file "$data/rahasia" --quiet >/dev/null &
server_pid=$!
until_outbox "5 0"
secret=$(head -n 1 "$data/rahasia")
python3 - "$port" "$secret" "$waiting" <<'PY' || fail "the server does not hold each answer once"
import json, sys, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/kemajuan.json?auth=%s" % (sys.argv[1], sys.argv[2])) as r:
    held = json.load(r)
ids = [i for child in held.values() for i in child]
assert sorted(ids) == sys.argv[3].split(), (ids, sys.argv[3])
assert list(held) == ["Tanpa nama"], list(held)
assert all(t.split(";")[1] == "kuis" for t in held["Tanpa nama"].values()), held
PY
echo "5 answers recorded while the server was down reached it once each"

# "Hapus data" in the report, behind the gate: the answers leave kemajuan.db and the server.
ask "load main"
ask "active Canvas/informasi"
[[ $jawaban == true ]] && ask "tap Canvas/informasi/panel/tombol_main"
ask "tap Canvas/menu/Laporan"
ask "frames 2"
lewati_gerbang
ask "tap Canvas/isi/bawah/hapus"
ask "tap Canvas/isi/bawah/hapus"
ask "text Canvas/isi/kepala/ringkasan"
[[ $jawaban == '"Belum ada jawaban"' ]] || fail "after Hapus data the report counts $jawaban"
for ((tries = 0; tries < 600; tries++)); do
    held=$(python3 - "$port" "$secret" <<'PY'
import json, sys, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/kemajuan.json?shallow=true&auth=%s" % (sys.argv[1], sys.argv[2])) as r:
    print(json.load(r))
PY
)
    [[ $held == None && $(outbox removals) == 0 ]] && break
    sleep 0.05
done
[[ $held == None ]] || fail "after Hapus data the server still holds $held"
[[ $(outbox removals) == 0 ]] || fail "kemajuan.db still waits to remove $(outbox removals) answers"
[[ $(outbox counts) == "0 0" ]] || fail "after Hapus data kemajuan.db holds $(outbox counts)"
echo "Hapus data removed them from the server"
