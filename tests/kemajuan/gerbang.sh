# Sourced by the scripts after percakapan.sh: the grown-up gate (the one of the scene laporan and the
# menu, or where $gerbang names), answered on its number buttons as a parent would. `soal_gerbang` reads
# the product it asks for into $hasil_kali, `ketik_gerbang N` taps the digits of N, `lewati_gerbang` taps
# the right product.
gerbang=${gerbang:-Canvas/gerbang_dewasa}
soal_gerbang() {
    ask "text $gerbang/panel/soal"
    if ! [[ $jawaban =~ ^\"Berapa\ ([0-9]+)\ [^0-9]+\ ([0-9]+)\?\"$ ]]; then
        echo "the gate asks $jawaban" >&2
        exit 1
    fi
    hasil_kali=$((BASH_REMATCH[1] * BASH_REMATCH[2]))
}
ketik_gerbang() {
    local i
    for ((i = 0; i < ${#1}; i++)); do
        ask "tap $gerbang/panel/angka/angka_${1:i:1}"
    done
    ask "frames 2"
}
lewati_gerbang() {
    soal_gerbang
    ketik_gerbang "$hasil_kali"
}
