#!/bin/bash
# Plays the exchange game over a pipe with the real executable: reads the asked denominations and the
# amount, drags the notes that make it from the piles onto their targets and answers. Three questions are
# answered right; the fourth gets the right amount from the wrong denominations.
# Usage: jawab_benar.sh GAME SEED
set -u
game=$1
seed=$2
# shellcheck source=percakapan.sh
source "$(dirname "$0")/../percakapan.sh"
expect() {
    ask "text $1"
    if [[ $jawaban != "\"$2\"" ]]; then
        echo "$1 reads $jawaban, expected \"$2\"" >&2
        exit 1
    fi
}
place() {
    ask "press Canvas/tukar/tumpukan/tumpukan_$1"
    ask "pointer-to Canvas/meja/tempat_$1/pos$1"
    ask "frames 1"
    ask "release"
    ask "frames 20"
}
# The key of the current question: the denominations in `asked`, the amount in `amount`.
read_key() {
    ask "get @tukar_uang tukar_uang kunci_pecahan"
    read -r -a asked <<<"$(tr -d '[]"' <<<"$jawaban" | tr ',' ' ')"
    ask "get @tukar_uang tukar_uang kunci_jawaban"
    amount=$(tr -cd '0-9' <<<"$jawaban")
}
# Counts of the asked denominations that make the amount.
solve() {
    local a b c rest
    counts=()
    for ((a = 1; a * asked[0] < amount; a++)); do
        rest=$((amount - a * asked[0]))
        if ((${#asked[@]} == 2)); then
            if ((rest % asked[1] == 0)); then counts=($a $((rest / asked[1]))); return; fi
            continue
        fi
        for ((b = 1; b * asked[1] < rest; b++)); do
            c=$((rest - b * asked[1]))
            if ((c % asked[2] == 0)); then counts=($a $b $((c / asked[2]))); return; fi
        done
    done
    echo "no way to make $amount from ${asked[*]}" >&2
    exit 1
}
money() {
    local digits=$1 grouped=""
    while ((${#digits} > 3)); do
        grouped=".${digits: -3}$grouped"
        digits=${digits:0:${#digits}-3}
    done
    echo "Rp$digits$grouped,-"
}

ask "load tukar_uang"
ask "tap Canvas/cara_bermain/panel/mulai"
for question in 1 2 3; do
    read_key
    solve
    for i in "${!asked[@]}"; do
        for ((k = 0; k < counts[i]; k++)); do
            place "${asked[i]}"
        done
        expect "Canvas/hitungan/hitung_${asked[i]}/jumlah" "${counts[i]}"
    done
    ask "tap Canvas/tukar/papan_jawab/jawab"
    expect Canvas/tukar/papan_jawab/total "$(money "$amount")"
    ask "active Canvas/tukar/feed_benar"
    [[ $jawaban == true ]] || { echo "no right-answer feedback at question $question" >&2; exit 1; }
    ask "wait 0.5"
    expect Canvas/tukar/nilai/skor $((15 * question))
    ask "tap Canvas/tukar/feed_benar/papan/lanjut"
done

# The right amount, taken greedily from the denominations that are not asked.
read_key
rest=$amount
for d in 100000 50000 20000 10000 5000 2000 1000 500 200 100; do
    [[ " ${asked[*]} " == *" $d "* ]] && continue
    while ((rest >= d)); do
        place "$d"
        rest=$((rest - d))
    done
done
ask "tap Canvas/tukar/papan_jawab/jawab"
expect Canvas/tukar/papan_jawab/total "$(money "$amount")"
expect Canvas/tukar/papan_soal/soal "Pecahan uang kurang tepat"
expect Canvas/tukar/nilai/skor 45
exec {GAME[1]}>&-
wait "$game_pid"
