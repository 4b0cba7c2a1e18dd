#!/bin/bash
# The parent's print button on the shopping game's how-to-play panel: behind the grown-up gate it writes
# the sheets of play money into the documents folder user-dirs.dirs names, beside an older file of the
# same name that it leaves alone, says where, and opens the new file; without that folder, into home.
# Usage: cetak_tombol.sh GAME [SCREENSHOT_FOLDER]
set -u
game=$1
shots=${2:-}
seed=3
rumah=$(mktemp -d)
export HOME=$rumah XDG_CONFIG_HOME=$rumah/setelan
mkdir -p "$rumah/setelan" "$rumah/Dokumen"
# shellcheck disable=SC2016
echo 'XDG_DOCUMENTS_DIR="$HOME/Dokumen"' >"$rumah/setelan/user-dirs.dirs"
echo lama >"$rumah/Dokumen/uang-mainan.pdf"
# shellcheck source=../percakapan.sh
source "$(dirname "$0")/../percakapan.sh"
trap 'rm -rf "$data" "$rumah"' EXIT
gerbang=Layar/gerbang_dewasa
# shellcheck source=../../kemajuan/gerbang.sh
source "$(dirname "$0")/../../kemajuan/gerbang.sh"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}
# The gate, then the answer panel; its message and the file it names.
cetak() {
    ask "tap Layar/cara_bermain/panel/cetak_uang"
    ask "active $gerbang"
    [[ $jawaban == true ]] || fail "the print button asks no grown-up first"
    ask "active Layar/hasil_cetak"
    [[ $jawaban == false ]] || fail "the sheets are written before the gate is answered"
    lewati_gerbang
    ask "active Layar/hasil_cetak"
    [[ $jawaban == true ]] || fail "the right answer shows no print panel"
    ask "text Layar/hasil_cetak/panel/pesan"
    pesan=$jawaban
    ask "get Layar/hasil_cetak cetak_uang_mainan berkas"
    berkas=${jawaban//\"/}
}
tujuh_nilai() {
    local text v
    text=$(pdftotext "$1" -) || fail "$1 is no PDF"
    for v in 1.000 2.000 5.000 10.000 20.000 50.000 100.000; do
        grep -qx "$v" <<<"$text" || fail "$1 lacks the value $v"
    done
}

ask "load ar_blanja"
ask "active Layar/cara_bermain"
[[ $jawaban == true ]] || ask "tap Layar/blanja/tanya"
[[ -n $shots ]] && ask "screenshot $shots/cetak_tombol_${ukuran:-1280x720}.png"
cetak
[[ $berkas == "$rumah/Dokumen/uang-mainan-2.pdf" ]] || fail "written to $berkas"
[[ $pesan == *"$berkas"* ]] || fail "the message $pesan does not say where"
[[ $(cat "$rumah/Dokumen/uang-mainan.pdf") == lama ]] || fail "the older file was overwritten"
tujuh_nilai "$berkas"
[[ -n $shots ]] && ask "screenshot $shots/cetak_hasil_${ukuran:-1280x720}.png"
ask "tap Layar/hasil_cetak/panel/buka"
ask "opened"
[[ $jawaban == "\"file://$berkas\"" ]] || fail "opened $jawaban, not the new file"
ask "tap Layar/hasil_cetak/panel/tutup"
ask "active Layar/hasil_cetak"
[[ $jawaban == false ]] || fail "Tutup leaves the print panel"

# The documents folder gone: home instead.
rm -rf "$rumah/Dokumen"
ask "active Layar/cara_bermain"
[[ $jawaban == true ]] || ask "tap Layar/blanja/tanya"
cetak
[[ $berkas == "$rumah/uang-mainan.pdf" ]] || fail "without the documents folder written to $berkas"
tujuh_nilai "$berkas"
echo "ok: the print button writes the play money behind the gate"
