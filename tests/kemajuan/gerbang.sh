# Sourced by the report's scripts after percakapan.sh: the grown-up gate in front of the scene laporan,
# answered on its number buttons as a parent would. `soal_gerbang` reads the product it asks for into
# $hasil_kali, `ketik_gerbang N` taps the digits of N, `lewati_gerbang` taps the right product.
soal_gerbang() {
    ask "text Canvas/gerbang_dewasa/panel/soal"
    if ! [[ $jawaban =~ ^\"Berapa\ ([0-9]+)\ [^0-9]+\ ([0-9]+)\?\"$ ]]; then
        echo "the gate asks $jawaban" >&2
        exit 1
    fi
    hasil_kali=$((BASH_REMATCH[1] * BASH_REMATCH[2]))
}
ketik_gerbang() {
    local i
    for ((i = 0; i < ${#1}; i++)); do
        ask "tap Canvas/gerbang_dewasa/panel/angka/angka_${1:i:1}"
    done
    ask "frames 2"
}
lewati_gerbang() {
    soal_gerbang
    ketik_gerbang "$hasil_kali"
}
