#!/bin/bash
# Plays the real game over a pipe as a child who always mixes up Rp2.000 and Rp20.000: 20 quiz
# questions, 10 exchange questions and 10 bills, each answered right unless it is about one of the two
# (then the other one is given in its place). Then the report is opened from the menu through the
# grown-up gate, and must show those two as learning, every other denomination as mastered or not yet
# seen, and advice that names the two.
# Usage: laporan_main.sh GAME SEED [SCREENSHOT.png]
set -u
game=$1
seed=$2
shot=${3:-}
# shellcheck source=../games/percakapan.sh
source "$(dirname "$0")/../games/percakapan.sh"
# shellcheck source=gerbang.sh
source "$(dirname "$0")/gerbang.sh"

fail() {
    echo "$*" >&2
    exit 1
}
digits() { tr -cd '0-9' <<<"$1"; }
# Swaps the two notes the child mixes up; any other note stays.
swap() {
    case $1 in
    2000) echo 20000 ;;
    20000) echo 2000 ;;
    *) echo "$1" ;;
    esac
}
# Whether every denomination named in the text is one of the two (and it names at least one).
only_the_two() {
    local found
    found=$(grep -o 'Rp[0-9.]*[0-9]' <<<"$1" | tr -d 'Rp.' | sort -u)
    [[ -n $found ]] && ! grep -qvxE '2000|20000' <<<"$found"
}
# After a judged answer: the next question, or a fresh game when the lives are gone.
next() {
    local root=$1 feed=$2 scene=$3
    ask "wait 1.2"
    ask "active $root/hasil_akhir"
    if [[ $jawaban == true ]]; then
        ask "load $scene"
        return
    fi
    for f in feed_benar feed_salah; do
        ask "active $feed/$f"
        if [[ $jawaban == true ]]; then
            if [[ $scene == kuis ]]; then ask "tap $feed/$f/lanjut"; else ask "tap $feed/$f/papan/lanjut"; fi
            return
        fi
    done
    fail "no feedback after an answer in $scene"
}

ask "load kuis"
ask "tap Canvas/cara_bermain/panel/mulai"
for ((q = 1; q <= 20; q++)); do
    ask "wait 1"
    # The question and its options are read until one option is the key: on a loaded machine the next
    # question may still be on its way (a few tenths of a second more of the game's time at most).
    for ((tries = 0; tries < 20; tries++)); do
        ask "get @kuis kuis kunci_jawaban"
        kunci=$jawaban
        ask "text Canvas/kuis/papan_soal/soal"
        soal=$jawaban
        mixed=false
        only_the_two "$soal $kunci" && mixed=true
        # A question about one of the two gets the other one when it is offered, else a wrong option that
        # names no other note; when there is neither, the mix-up cannot show and the answer is right.
        right="" swapped="" plain_wrong=""
        for h in A B C D; do
            ask "text Canvas/kuis/$h/label"
            option=$jawaban
            if [[ $option == "$kunci" ]]; then
                right=$h
            elif [[ $(digits "$option") == "$(swap "$(digits "$kunci")")" ]]; then
                swapped=$h
            elif [[ -z $plain_wrong ]] && { [[ $option != *Rp* ]] || only_the_two "$option"; }; then
                plain_wrong=$h
            fi
        done
        [[ -n $right ]] && break
        ask "wait 0.1"
    done
    pick=$right
    if [[ $mixed == true ]]; then
        pick=${swapped:-${plain_wrong:-$right}}
    fi
    [[ -n $pick ]] || fail "quiz question $q: no option to choose"
    ask "tap Canvas/kuis/$pick"
    next Canvas Canvas/kuis kuis
done

ask "load tukar_uang"
ask "tap Canvas/cara_bermain/panel/mulai"
for ((q = 1; q <= 10; q++)); do
    ask "get @tukar_uang tukar_uang kunci_pecahan"
    read -r -a asked <<<"$(tr -d '[]"' <<<"$jawaban" | tr ',' ' ')"
    ask "get @tukar_uang tukar_uang kunci_jawaban"
    amount=$(digits "$jawaban")
    # The right counts first (as the exchange test does), then the mix-up decides which notes go down.
    counts=()
    for ((a = 1; a * asked[0] < amount && ${#counts[@]} == 0; a++)); do
        rest=$((amount - a * asked[0]))
        if ((${#asked[@]} == 2)); then
            ((rest % asked[1] == 0)) && counts=($a $((rest / asked[1])))
            continue
        fi
        for ((b = 1; b * asked[1] < rest && ${#counts[@]} == 0; b++)); do
            c=$((rest - b * asked[1]))
            ((c % asked[2] == 0)) && counts=($a $b $((c / asked[2])))
        done
    done
    ((${#counts[@]} > 0)) || fail "exchange question $q: no way to make $amount"
    for i in "${!asked[@]}"; do
        note=$(swap "${asked[i]}")
        for ((k = 0; k < counts[i]; k++)); do
            ask "press Canvas/tukar/tumpukan/tumpukan_$note"
            ask "pointer-to Canvas/meja/tempat_$note/pos$note"
            ask "frames 1"
            ask "release"
            ask "frames 20"
        done
    done
    ask "tap Canvas/tukar/papan_jawab/jawab"
    next Canvas Canvas/tukar tukar_uang
done

ask "load ar_blanja"
ask "tap Layar/cara_bermain/panel/mulai"
for ((q = 1; q <= 10; q++)); do
    ask "wait 1"
    ask "get @ar_blanja ar_blanja kunci_jawaban"
    sisa=$(digits "$jawaban")
    for v in 100000 50000 20000 10000 5000 2000 1000; do
        while ((sisa >= v)); do
            ask "tap Layar/blanja/baki/uang_$(swap $v)"
            sisa=$((sisa - v))
        done
    done
    ask "wait 0.6"
    ask "tap Layar/blanja/bayar"
    next Layar Layar/blanja ar_blanja
done

ask "load main"
# The first-run panel comes first on a fresh data folder.
ask "active Canvas/informasi"
[[ $jawaban == true ]] && ask "tap Canvas/informasi/panel/tombol_main"
ask "tap Canvas/menu/Laporan"
ask "frames 2"
ask "scene"
[[ $jawaban == '"laporan"' ]] || fail "the menu opened $jawaban, not the report"
ask "active Canvas/isi"
[[ $jawaban == false ]] || fail "the report shows before the gate is passed"
# A wrong product shows nothing and asks another question; the right one opens the report.
soal_gerbang
salah=$((hasil_kali + 1))
ketik_gerbang "$salah"
ask "active Canvas/isi"
[[ $jawaban == false ]] || fail "the wrong product $salah opened the report"
ask "active Canvas/gerbang_dewasa"
[[ $jawaban == true ]] || fail "a wrong product closed the gate and left the report's scene empty"
ask "text Canvas/gerbang_dewasa/panel/ketikan/label"
[[ $jawaban == '""' ]] || fail "after a wrong product the gate still shows $jawaban typed"
lewati_gerbang
ask "active Canvas/isi"
[[ $jawaban == true ]] || fail "the right product did not open the report"

ask "get Canvas/isi laporan status"
read -r -a status <<<"$(tr -d '[]"' <<<"$jawaban" | tr ',' ' ')"
notes=(100 200 500 1000 2000 5000 10000 20000 50000 100000)
for i in "${!notes[@]}"; do
    case ${notes[i]} in
    2000 | 20000) [[ ${status[i]} == sedang_belajar ]] || fail "Rp${notes[i]} shows ${status[i]}, not learning" ;;
    *) [[ ${status[i]} == dikuasai || ${status[i]} == belum_dicoba ]] ||
        fail "Rp${notes[i]} shows ${status[i]}, not mastered or not seen" ;;
    esac
done
ask "text Canvas/isi/saran/saran_1"
[[ $jawaban == '"Sering tertukar: Rp2.000 dan Rp20.000"' ]] || fail "the first advice reads $jawaban"
ask "text Canvas/isi/kepala/ringkasan"
[[ $jawaban == '"40 jawaban tercatat"' ]] || fail "the report counts $jawaban"
ask "text Canvas/isi/favorit"
[[ $jawaban == '"Paling sering: Kuis (20 jawaban), level 1 sampai '* ]] || fail "the most played game reads $jawaban"
if [[ -n $shot ]]; then
    ask "screenshot $shot"
fi

# The export: every answer a row under the documented header.
ask "tap Canvas/isi/bawah/ekspor"
csv=$data/kemajuan.csv
[[ -f $csv ]] || fail "no CSV after the export button"
head -n 1 "$csv" | grep -qx $'id,time_utc,time,player,game,kind,subjects,given,right,wrong_answer,level,millis\r' ||
    fail "the CSV starts with $(head -n 1 "$csv")"
(($(wc -l <"$csv") == 41)) || fail "the CSV holds $(wc -l <"$csv") lines, not 41"

# The printable page.
ask "tap Canvas/isi/bawah/cetak"
[[ $(head -c 5 "$data/laporan.pdf" 2>/dev/null) == %PDF- ]] || fail "no PDF after the print button"
if [[ -n $shot ]]; then
    cp "$data/laporan.pdf" "${shot%.png}.pdf"
fi

# Hapus data asks once more, then the child's answers are gone and the report says so.
ask "tap Canvas/isi/bawah/hapus"
ask "text Canvas/isi/kepala/ringkasan"
[[ $jawaban == '"40 jawaban tercatat"' ]] || fail "one press of Hapus data already removed the answers"
ask "tap Canvas/isi/bawah/hapus"
ask "text Canvas/isi/kepala/ringkasan"
[[ $jawaban == '"Belum ada jawaban"' ]] || fail "after Hapus data the report counts $jawaban"
ask "text Canvas/isi/saran/saran_1"
[[ $jawaban == '"Belum ada jawaban dari Tanpa nama."' ]] || fail "after Hapus data the advice reads $jawaban"
echo "report: ${status[*]}"
