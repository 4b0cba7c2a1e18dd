#!/bin/bash
# A name with mark-up, quotes, SQL and any script, recorded in kemajuan.db, is shown by the report
# exactly as written.
# Usage: nama_apa_saja.sh GAME [SCREENSHOT.png]
set -u
game=$1
shot=${2:-}
seed=1
# shellcheck source=../games/percakapan.sh
source "$(dirname "$0")/../games/percakapan.sh"
# shellcheck source=gerbang.sh
source "$(dirname "$0")/gerbang.sh"
name=$'<color=red>Budi</color> "Ö" 😀 \'); DROP TABLE answers;--'

fail() {
    echo "$*" >&2
    exit 1
}

# The game makes the file; the answer goes in as an earlier run would have written it.
ask "load laporan"
python3 - "$data/kemajuan.db" "$name" <<'PY' || fail "cannot write the answer"
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1])
now = int(time.time())
db.execute("INSERT INTO answers (player, game, kind, subjects, given, right, wrong_answer, level, millis, time, day)"
           " VALUES (?, 'kuis', 'mudah:x', '2000', '', 1, '', 1, 900, ?, ?)", (sys.argv[2], now, now // 86400))
db.execute("INSERT INTO day_totals (player, game, day, right, wrong) VALUES (?, 'kuis', ?, 1, 0)", (sys.argv[2], now // 86400))
db.commit()
PY
lewati_gerbang

# The only child in the file is the one shown.
ask "get Canvas/isi/kepala/nama label text"
expected=$(python3 -c 'import json, sys; print(json.dumps(sys.argv[1], ensure_ascii=False))' "$name")
[[ $jawaban == "$expected" ]] || fail "the name reads $jawaban, not $expected"
ask "get Canvas/isi/kepala/nama label markup"
[[ $jawaban == false ]] || fail "the name's label reads mark-up"
ask "get Canvas/isi laporan status"
[[ $jawaban == *'"dikuasai"'* ]] || fail "the child's one right answer shows nowhere: $jawaban"
if [[ -n $shot ]]; then
    ask "screenshot $shot"
fi
