#!/bin/bash
# The installed size of the built package and what it is made of: the programs, the art (pictures, icons,
# animations, scenes), the sounds, the video, the texts and the rest; and the fonts it depends on, which
# other packages install. The budget is 15 MiB for the package itself.
# Usage: bench/package/installed_size.sh [DEB]   (default: the one scripts/package left in build/package/)
set -euo pipefail
cd "$(dirname "$0")/../.."
deb=${1:-$(ls build/package/kenal-rupiah_*.deb)}
declare -A bytes=()
while read -r size path; do
    case $path in
        ./usr/bin/*) part=programs ;;
        */assets/images/* | */icons/* | */assets/animations/* | */kenal-rupiah/scenes/*) part=art ;;
        */assets/sounds/*) part=sounds ;;
        */assets/video/*) part=video ;;
        */assets/text/*) part=texts ;;
        *) part=rest ;;
    esac
    bytes[$part]=$((${bytes[$part]:-0} + size))
done < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $3, $6}')
mib() { awk -v b="$1" 'BEGIN { printf "%6.2f MiB", b / 1048576 }'; }
total=0
for part in programs art sounds video texts rest; do
    printf '%-9s %s\n' "$part" "$(mib "${bytes[$part]:-0}")"
    total=$((total + ${bytes[$part]:-0}))
done
printf '%-9s %s   (Installed-Size %s KiB)\n' total "$(mib "$total")" "$(dpkg-deb -f "$deb" Installed-Size)"
for font in fonts-sil-andika fonts-dejavu-core fonts-noto-ui-core; do
    kib=$(dpkg-query -W -f='${Installed-Size}' "$font" 2>/dev/null || echo "?")
    printf 'fonts    %-20s %s KiB (its own package)\n' "$font" "$kib"
done
