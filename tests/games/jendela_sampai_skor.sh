#!/bin/bash
# Plays one game in a real window, by X mouse and keyboard events from outside, as a child would: RIGHT
# questions answered right, then five wrong answers to the final screen, where the score is saved as
# "Budi". The window plays on the real clock, so it plays a short game: the whole 30 questions of each
# game are played headless by main_sampai_skor.sh. A headless twin of the same seed and screen size is told every tap and drag too and says where
# each control is and what the answer is; before each tap the window must show that control as the twin
# shows it, so the two stay in step by what the window shows. At the end the score server the window
# saved to must hold Budi's score, and the window's last picture is left as jendela_GAME.png in the
# working folder.
# The game gets an X server of its own (Xvfb), the same with or without a display around it.
# Usage: jendela_sampai_skor.sh GAME SERVER kuis|tukar_uang|ar_blanja SEED RIGHT
set -u
game=$1
server=$2
permainan=$3
seed=$4
jumlah_benar=$5
ukuran=960x540
here=$(dirname "$0")
# shellcheck source=percakapan.sh
source "$here/percakapan.sh"
# shellcheck source=langkah_permainan.sh
source "$here/langkah_permainan.sh"

for tool in Xvfb xdotool import compare curl; do
    command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup installs it)" >&2; exit 1; }
done
kerja=$(mktemp -d)
pids=()
bersihkan() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait "${pids[@]}" 2>/dev/null
    rm -rf "$kerja" "$data"
}
trap bersihkan EXIT
gagal() {
    echo "question ${soal:-0}: $*" >&2
    exit 1
}
# Polls a condition: up to 400 tries, each one new look at the window or the server.
sampai_benar() {
    for ((coba = 0; coba < 400; coba++)); do
        "$@" && return 0
    done
    return 1
}

# --- the X server, the score server and the game's window ------------------------------------------------
# Without -noreset the server resets each time its last client leaves: a game connecting while a probe of
# xdotool has just left would find no display.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$kerja/display" 2>"$kerja/xvfb.log" &
pids+=($!)
ada_display() { [[ -s $kerja/display ]] || { sleep 0.05; false; }; }
sampai_benar ada_display || gagal "Xvfb did not start: $(cat "$kerja/xvfb.log")"
DISPLAY=:$(cat "$kerja/display")
export DISPLAY

"$server" --db "$kerja/skor.db" --quiet >"$kerja/server.out" &
pids+=($!)
ada_alamat() { [[ -s $kerja/server.out ]] || { sleep 0.05; false; }; }
sampai_benar ada_alamat || gagal "the score server said nothing"
alamat=$(sed -n 's/^listening on //p' "$kerja/server.out")

env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$game" --seed "$seed" --window "$ukuran" --camera none \
    --data-dir "$kerja/jendela" --score-url "$alamat" --scene "$permainan" 2>"$kerja/jendela.log" &
jendela_pid=$!
pids+=($jendela_pid)
ada_jendela() {
    win=$(xdotool search --onlyvisible --pid "$jendela_pid" 2>/dev/null | head -n 1)
    [[ -n $win ]] || { sleep 0.05; false; }
}
sampai_benar ada_jendela || gagal "no window: $(cat "$kerja/jendela.log")"
xdotool windowfocus --sync "$win"

# --- looking at the window ---------------------------------------------------------------------------------
# The object's place from the twin: `titik` its tap point, `kotak` its rectangle on screen (WxH+X+Y, inside
# the window), or its tap point's surroundings when it has none.
letak() {
    ask "where $1"
    local n
    read -r -a n <<<"$(grep -oE -- '-?[0-9]+(\.[0-9]+)?' <<<"$jawaban" | tr '\n' ' ')"
    titik=($(printf '%.0f %.0f' "${n[0]}" "${n[1]}"))
    local x y w h
    if ((${#n[@]} >= 6)); then
        read -r x y w h <<<"$(printf '%.0f %.0f %.0f %.0f' "${n[2]}" "${n[3]}" "${n[4]}" "${n[5]}")"
    else
        x=$((titik[0] - 20)) y=$((titik[1] - 20)) w=40 h=40
    fi
    local lebar=${ukuran%x*} tinggi=${ukuran#*x}
    ((x < 0)) && { w=$((w + x)); x=0; }
    ((y < 0)) && { h=$((h + y)); y=0; }
    ((x + w > lebar)) && w=$((lebar - x))
    ((y + h > tinggi)) && h=$((tinggi - y))
    ((w > 0 && h > 0)) || gagal "$1 is off the screen: $jawaban"
    kotak=${w}x${h}+${x}+${y}
}
# Whether the window shows the rectangle as the twin's picture does: pixels that differ by more than 10%
# in colour may be at most one in 500 (the edges of text can round differently).
seperti_kembar() {
    import -window "$win" -crop "$kotak" +repage "$kerja/nyata.png" 2>/dev/null || return 1
    beda=$(compare -metric AE -fuzz 10% "$kerja/nyata.png" "$kerja/kembar.png[$kotak]" null: 2>&1)
    beda=${beda%% *}
    local w=${kotak%%x*} rest=${kotak#*x}
    local h=${rest%%+*}
    ((${beda%.*} <= w * h / 500))
}
# When they never agree, both pictures are left in the working folder.
sama_seperti_kembar() {
    sampai_benar seperti_kembar && return
    import -window "$win" "beda_jendela_$permainan.png"
    cp "$kerja/kembar.png" "beda_kembar_$permainan.png"
    gagal "the window never showed $1 as the twin does ($beda pixels differ in $kotak)"
}
# The twin first lets a second pass, so that what moves for a moment (a star flying to the score) has
# settled in its picture as it has in the window, which runs on the real clock.
sama() {
    ask "wait 1"
    letak "$1"
    ask "screenshot $kerja/kembar.png"
    sama_seperti_kembar "$1"
}

# --- the player's hooks: X events on the window, the same through the driver to the twin --------------
ketuk() {
    sama "$1"
    xdotool mousemove --window "$win" "${titik[@]}" mousedown 1 mouseup 1
    ask "tap $1"
}
# The piles always look alike, so a drag waits only for the note it holds.
seret() {
    letak "$1"
    xdotool mousemove --window "$win" "${titik[@]}" mousedown 1
    ask "press $1"
    local dari=("${titik[@]}")
    letak "$2"
    # The hand moves across in a few steps, then holds the note over the target until the window
    # shows it there as the twin does.
    for k in 1 2 3 4; do
        xdotool mousemove --window "$win" $((dari[0] + (titik[0] - dari[0]) * k / 4)) \
            $((dari[1] + (titik[1] - dari[1]) * k / 4))
    done
    # The twin's pointer goes to the same whole pixel as the window's, so the held note lies alike.
    ask "pointer ${titik[0]} ${titik[1]}"
    ask "wait 0.3"
    ask "screenshot $kerja/kembar.png"
    sama_seperti_kembar "the note held over $2"
    xdotool mouseup 1
    ask "release"
    ask "wait 0.5"
}
tunggu() { ask "wait $1"; }
# The keys go to the window once it shows the field's caret, which blinks every half second: the twin's
# field is seen twice half a second apart (the caret on once, off once), and the window must show both.
ketik() {
    sama "$1"
    ask "wait 0.5"
    sama "$1"
    xdotool type "$2"
    ask "type $1 $2"
    sama "$1"
}
sampai() {
    for ((t = 0; t < 60; t++)); do
        ask "active $1"
        [[ $jawaban == true ]] && break
        ask "settle"
        ask "frames 10"
    done
    [[ $jawaban == true ]] || gagal "$1 never showed in the twin"
    sama "$1"
}

ask "load $permainan"
main_sampai_akhir

# --- what the window saved, and what it shows at the end ---------------------------------------------------
ada_skor() {
    tabel=$(curl -s "${alamat}skor_${permainan/ar_blanja/belanja}.json")
    [[ $tabel == *'"Budi"'* ]] || { sleep 0.05; false; }
}
sampai_benar ada_skor || gagal "the score server holds no score of Budi: $tabel"
[[ $tabel == *"\"userName\":\"Budi\",\"userScore\":$skor}"* ]] ||
    gagal "the score server holds Budi without $skor: $tabel"
echo "the score server holds: $tabel"
import -window "$win" "jendela_$permainan.png"
kill -0 "$jendela_pid" || gagal "the window's game has ended by itself"
kill "$jendela_pid"
wait "$jendela_pid"
status=$?
((status == 0)) || gagal "the window's game ended with status $status: $(cat "$kerja/jendela.log")"
exec {GAME[1]}>&-
wait "$game_pid"
