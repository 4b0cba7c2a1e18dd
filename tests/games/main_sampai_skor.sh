#!/bin/bash
# Plays one game with the real executable over a pipe, as a child would, only by taps and drags: 30
# questions answered right, then five wrong answers to the final screen, where the score is saved under a
# name; the saved score must then show in the game's ranking and in the high-score scene.
# Usage: main_sampai_skor.sh GAME kuis|tukar_uang|ar_blanja SEED
set -u
game=$1
permainan=$2
seed=$3
here=$(dirname "$0")
# shellcheck source=percakapan.sh
source "$here/percakapan.sh"
# shellcheck source=langkah_permainan.sh
source "$here/langkah_permainan.sh"

# Waits for the network and runs frames until the object's activity is as wanted (a network answer, say),
# at most ten seconds of the game's clock.
until_active() {
    for ((t = 0; t < 60; t++)); do
        ask "active $1"
        [[ $jawaban == "$2" ]] && return
        ask "settle"
        ask "frames 10"
    done
    echo "$1 never became $2" >&2
    exit 1
}

# The player's hooks, all through the driver.
ketuk() { ask "tap $1"; }
tunggu() { ask "wait $1"; }
ketik() { ask "type $1 $2"; }
seret() {
    ask "press $1"
    ask "pointer-to $2"
    ask "frames 1"
    ask "release"
    ask "frames 2"
}
sama() { :; }
sampai() { until_active "$1" true; }

ask "load $permainan"
main_sampai_akhir
hasil=$akar/hasil_akhir

# The game's own ranking, then the high-score scene, show the saved score.
ask "tap $hasil/panel_skor/tab_peringkat"
until_active "$hasil/panel_skor/peringkat/progress" false
ask "dump $hasil/panel_skor/peringkat/daftar/isi"
[[ $jawaban == *'"text":"Budi"'* && $jawaban == *"\"text\":\"$skor\""* ]] ||
    { echo "the final screen's ranking lacks Budi $skor: $jawaban" >&2; exit 1; }
ask "load nilai_tertinggi"
ask "tap Canvas/papan/$tab"
until_active "Canvas/papan/${tab#tab_}/progress" false
ask "dump Canvas/papan/${tab#tab_}/daftar/isi"
[[ $jawaban == *'"text":"Budi"'* && $jawaban == *"\"text\":\"$skor\""* ]] ||
    { echo "the high-score scene lacks Budi $skor: $jawaban" >&2; exit 1; }
exec {GAME[1]}>&-
wait "$game_pid"
