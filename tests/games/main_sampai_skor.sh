#!/bin/bash
# Plays one game with the real executable over a pipe, as a child would, only by taps and drags: 30
# questions answered right, then five wrong answers to the final screen, where the score is saved under a
# name; the saved score must then show in the game's ranking and in the high-score scene.
# Usage: main_sampai_skor.sh GAME kuis|tukar_uang|ar_blanja SEED
set -u
game=$1
permainan=$2
seed=$3
# shellcheck source=percakapan.sh
source "$(dirname "$0")/percakapan.sh"
must() {
    ask "$1"
    if [[ $jawaban != "$2" ]]; then
        echo "question $soal: $1 answers $jawaban, expected $2" >&2
        exit 1
    fi
}
digits() { tr -cd '0-9' <<<"$1"; }
# Runs frames until the object's activity is as wanted (a network answer, say), at most ten seconds.
until_active() {
    for ((t = 0; t < 60; t++)); do
        ask "active $1"
        [[ $jawaban == "$2" ]] && return
        ask "frames 10"
    done
    echo "$1 never became $2" >&2
    exit 1
}

# --- the shopping game: each bill paid with the tray's banknotes, largest first -------------------------
belanja_benar() {
    ask "get @ar_blanja ar_blanja kunci_jawaban"
    local sisa
    sisa=$(digits "$jawaban")
    for v in 100000 50000 20000 10000 5000 2000 1000; do
        while ((sisa >= v)); do
            ask "tap Layar/blanja/baki/uang_$v"
            sisa=$((sisa - v))
        done
    done
    ask "wait 0.6"
    ask "tap Layar/blanja/bayar"
    must "active Layar/blanja/feed_benar" true
    ask "wait 0.6"
    ask "tap Layar/blanja/feed_benar/papan/lanjut"
    must "active Layar/blanja/feed_benar" false
}
belanja_salah() {
    ask "tap Layar/blanja/bayar"
    ask "wait 1.2"
    ask "active Layar/blanja/feed_salah/papan/lanjut"
    [[ $jawaban == true ]] && ask "tap Layar/blanja/feed_salah/papan/lanjut"
}

# --- the quiz: the option that carries the key ------------------------------------------------------------
kuis_pilih() {
    ask "get @kuis kuis kunci_jawaban"
    local kunci=$jawaban
    for h in A B C D; do
        ask "text Canvas/kuis/$h/label"
        if { [[ $1 == benar ]] && [[ $jawaban == "$kunci" ]]; } ||
            { [[ $1 == salah ]] && [[ $jawaban != "$kunci" ]]; }; then
            ask "tap Canvas/kuis/$h"
            return
        fi
    done
    echo "question $soal: no option fits the key $kunci" >&2
    exit 1
}
kuis_benar() {
    kuis_pilih benar
    must "active Canvas/kuis/feed_benar" true
    ask "wait 0.6"
    ask "tap Canvas/kuis/feed_benar/lanjut"
    must "active Canvas/kuis/feed_benar" false
}
kuis_salah() {
    kuis_pilih salah
    ask "wait 1.2"
    ask "active Canvas/kuis/feed_salah/lanjut"
    [[ $jawaban == true ]] && ask "tap Canvas/kuis/feed_salah/lanjut"
}

# --- the exchange game: notes dragged from the piles onto the asked targets -------------------------------
taruh() {
    ask "press Canvas/tukar/tumpukan/tumpukan_$1"
    ask "pointer-to Canvas/meja/tempat_$1/pos$1"
    ask "frames 1"
    ask "release"
    ask "frames 2"
}
tukar_benar() {
    ask "get @tukar_uang tukar_uang kunci_pecahan"
    local asked
    read -r -a asked <<<"$(tr -d '[]"' <<<"$jawaban" | tr ',' ' ')"
    ask "get @tukar_uang tukar_uang kunci_jawaban"
    # As few notes as a child would count out: as many of the largest asked note as still leaves a way.
    local amount a b c rest counts=() d
    amount=$(digits "$jawaban")
    d=($(printf '%s\n' "${asked[@]}" | sort -rn))
    for ((a = (amount - 1) / d[0]; a >= 1 && ${#counts[@]} == 0; a--)); do
        rest=$((amount - a * d[0]))
        if ((${#d[@]} == 2)); then
            ((rest % d[1] == 0)) && counts=($a $((rest / d[1])))
            continue
        fi
        for ((b = (rest - 1) / d[1]; b >= 1; b--)); do
            c=$((rest - b * d[1]))
            if ((c % d[2] == 0)); then counts=($a $b $((c / d[2]))); break; fi
        done
    done
    asked=("${d[@]}")
    ((${#counts[@]} > 0)) || { echo "question $soal: no way to make $amount from ${asked[*]}" >&2; exit 1; }
    for i in "${!asked[@]}"; do
        for ((n = 0; n < counts[i]; n++)); do taruh "${asked[i]}"; done
    done
    ask "tap Canvas/tukar/papan_jawab/jawab"
    must "active Canvas/tukar/feed_benar" true
    ask "wait 0.6"
    ask "tap Canvas/tukar/feed_benar/papan/lanjut"
    must "active Canvas/tukar/feed_benar" false
}
tukar_salah() {
    ask "tap Canvas/tukar/papan_jawab/jawab"
    ask "wait 1.2"
    ask "active Canvas/tukar/feed_salah/papan/lanjut"
    [[ $jawaban == true ]] && ask "tap Canvas/tukar/feed_salah/papan/lanjut"
}

case $permainan in
ar_blanja) main=belanja; akar=Layar; tab=tab_belanja; skor=$((30 * 15)) ;;
kuis) main=kuis; akar=Canvas; tab=tab_kuis; skor=$((5 * 5 + 25 * 15)) ;;
tukar_uang) main=tukar; akar=Canvas; tab=tab_tukar_uang; skor=$((30 * 15)) ;;
*) echo "unknown game $permainan" >&2; exit 2 ;;
esac

ask "load $permainan"
for ((soal = 1; soal <= 30; soal++)); do
    "${main}_benar"
done
for ((soal = 31; soal <= 35; soal++)); do
    "${main}_salah"
done
hasil=$akar/hasil_akhir
must "active $hasil" true
must "text $hasil/papan_hasil/skor_akhir" "\"$skor\""

# The saver: a name typed into the box, then "Simpan".
ask "type $hasil/panel_skor/simpan/kotak_nama/isian Budi"
ask "tap $hasil/panel_skor/simpan/tombol_simpan"
until_active "$hasil/panel_skor/simpan/berhasil" true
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
wait "$GAME_PID"
