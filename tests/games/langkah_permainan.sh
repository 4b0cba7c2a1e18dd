# Sourced by the scripts that play a whole game as a child would, only by taps and drags: questions
# answered right, then five wrong answers to the final screen, where the score is saved under a name.
# The headless game of percakapan.sh (`ask`) knows the question and its answer; what the player does
# goes through these hooks, which the sourcing script defines:
#   ketuk PATH         a tap on the object
#   seret DARI KE      a press on DARI, moved onto KE and let go there
#   tunggu S           S seconds pass
#   ketik PATH TEKS    TEKS typed into the input field PATH, which has the keyboard
#   sama PATH          the object shows as the headless game shows it (a check where the player looks)
# Before each answer the child reads the question for a second, so that it has come in full.
#   sampai PATH        the player waits until the object is shown (a network answer, say)
# Then `main_sampai_akhir` plays the game "$permainan" and saves its score as "Budi"; it sets `akar`,
# `tab` and the score `skor` the final screen must show. A script may set `jumlah_benar` to answer fewer
# questions right before the five wrong ones (30 unless set).

must() {
    ask "$1"
    if [[ $jawaban != "$2" ]]; then
        echo "question $soal: $1 answers $jawaban, expected $2" >&2
        exit 1
    fi
}
digits() { tr -cd '0-9' <<<"$1"; }

# --- the shopping game: each bill paid with the tray's banknotes, largest first -------------------------
belanja_benar() {
    tunggu 1
    sama Layar/blanja/nota
    ask "get @ar_blanja ar_blanja kunci_jawaban"
    local sisa
    sisa=$(digits "$jawaban")
    for v in 100000 50000 20000 10000 5000 2000 1000; do
        while ((sisa >= v)); do
            ketuk Layar/blanja/baki/uang_$v
            sisa=$((sisa - v))
        done
    done
    tunggu 0.6
    sama Layar/blanja/papan_uang
    ketuk Layar/blanja/bayar
    must "active Layar/blanja/feed_benar" true
    tunggu 0.6
    ketuk Layar/blanja/feed_benar/papan/lanjut
    must "active Layar/blanja/feed_benar" false
}
belanja_salah() {
    ketuk Layar/blanja/bayar
    tunggu 1.2
    ask "active Layar/blanja/feed_salah/papan/lanjut"
    [[ $jawaban == true ]] && ketuk Layar/blanja/feed_salah/papan/lanjut
}

# --- the quiz: the option that carries the key ------------------------------------------------------------
kuis_pilih() {
    tunggu 1
    sama Canvas/kuis/papan_soal
    ask "get @kuis kuis kunci_jawaban"
    local kunci=$jawaban
    for h in A B C D; do
        ask "text Canvas/kuis/$h/label"
        if { [[ $1 == benar ]] && [[ $jawaban == "$kunci" ]]; } ||
            { [[ $1 == salah ]] && [[ $jawaban != "$kunci" ]]; }; then
            ketuk Canvas/kuis/$h
            return
        fi
    done
    echo "question $soal: no option fits the key $kunci" >&2
    exit 1
}
kuis_benar() {
    kuis_pilih benar
    must "active Canvas/kuis/feed_benar" true
    tunggu 0.6
    ketuk Canvas/kuis/feed_benar/lanjut
    must "active Canvas/kuis/feed_benar" false
}
kuis_salah() {
    kuis_pilih salah
    tunggu 1.2
    ask "active Canvas/kuis/feed_salah/lanjut"
    [[ $jawaban == true ]] && ketuk Canvas/kuis/feed_salah/lanjut
}

# --- the exchange game: notes dragged from the piles onto the asked targets -------------------------------
tukar_benar() {
    tunggu 1
    sama Canvas/tukar/papan_soal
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
        for ((n = 0; n < counts[i]; n++)); do
            seret "Canvas/tukar/tumpukan/tumpukan_${asked[i]}" "Canvas/meja/tempat_${asked[i]}/pos${asked[i]}"
        done
    done
    sama Canvas/tukar/papan_jawab
    ketuk Canvas/tukar/papan_jawab/jawab
    must "active Canvas/tukar/feed_benar" true
    tunggu 0.6
    ketuk Canvas/tukar/feed_benar/papan/lanjut
    must "active Canvas/tukar/feed_benar" false
}
tukar_salah() {
    ketuk Canvas/tukar/papan_jawab/jawab
    tunggu 1.2
    ask "active Canvas/tukar/feed_salah/papan/lanjut"
    [[ $jawaban == true ]] && ketuk Canvas/tukar/feed_salah/papan/lanjut
}

main_sampai_akhir() {
    local main benar=${jumlah_benar:-30}
    # A right answer is worth 15; the quiz's first five are easy ones, worth 5.
    local mudah=$((benar < 5 ? benar : 5))
    case $permainan in
    ar_blanja) main=belanja; akar=Layar; tab=tab_belanja; skor=$((benar * 15)) ;;
    kuis) main=kuis; akar=Canvas; tab=tab_kuis; skor=$((mudah * 5 + (benar - mudah) * 15)) ;;
    tukar_uang) main=tukar; akar=Canvas; tab=tab_tukar_uang; skor=$((benar * 15)) ;;
    *) echo "unknown game $permainan" >&2; exit 2 ;;
    esac
    # A first game shows how to play; the child starts from there.
    must "active $akar/cara_bermain" true
    ketuk "$akar/cara_bermain/panel/mulai"
    must "active $akar/cara_bermain" false
    for ((soal = 1; soal <= benar; soal++)); do
        "${main}_benar"
    done
    for ((soal = benar + 1; soal <= benar + 5; soal++)); do
        "${main}_salah"
    done
    local hasil=$akar/hasil_akhir
    must "active $hasil" true
    must "text $hasil/papan_hasil/skor_akhir" "\"$skor\""
    sama "$hasil/papan_hasil"

    # The saver: a name typed into the box, then "Simpan".
    ketuk "$hasil/panel_skor/simpan/kotak_nama/isian"
    ketik "$hasil/panel_skor/simpan/kotak_nama/isian" Budi
    ketuk "$hasil/panel_skor/simpan/tombol_simpan"
    sampai "$hasil/panel_skor/simpan/berhasil"
}
