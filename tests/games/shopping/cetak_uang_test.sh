#!/bin/sh
# `kenal-rupiah --cetak-uang` writes A4 sheets holding every banknote of the shopping game, each several
# times, and every page rasterises; a folder that cannot be written gives a failure, not a crash.
set -eu
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$game" --cetak-uang "$work/uang.pdf"
pdfinfo "$work/uang.pdf" | grep -q "Page size: *595 x 842 pts (A4)"
text=$(pdftotext "$work/uang.pdf" -)
for v in 1.000 2.000 5.000 10.000 20.000 50.000 100.000; do
  n=$(printf '%s\n' "$text" | grep -cx "$v" || true)
  [ "$n" -ge 2 ] || { echo "the value $v is printed $n times" >&2; exit 1; }
done
pages=$(pdfinfo "$work/uang.pdf" | sed -n 's/^Pages: *//p')
pdftoppm -r 30 -png "$work/uang.pdf" "$work/halaman"
[ "$(ls "$work"/halaman*.png | wc -l)" -eq "$pages" ]
if "$game" --cetak-uang "$work/no-such-folder/uang.pdf" 2>"$work/err"; then
  echo "writing into a missing folder succeeded" >&2; exit 1
fi
grep -q "no-such-folder" "$work/err"
