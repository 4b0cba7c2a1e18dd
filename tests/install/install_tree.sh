#!/bin/bash
# Installs the build into a fresh prefix and runs the installed game from there, by its bare name through
# PATH and from another folder, as a menu or a shell starts it: it must find its data in the prefix, and
# the prefix must hold the two programs, the game's data, and nothing of the tests or the benchmarks.
# Usage: install_tree.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
programs=$(cd "$prefix/bin" && ls)
[ "$programs" = "kenal-rupiah"$'\n'"kenal-rupiah-skor" ] || fail "bin/ holds: $programs"
data=$prefix/share/kenal-rupiah
for f in scenes/opening.json scenes/main.json assets/text/soal.txt assets/images/logo.svg assets/video; do
    [ -e "$data/$f" ] || fail "missing share/kenal-rupiah/$f"
done
stray=$(find "$prefix" \( -iname '*test*' -o -iname '*bench*' -o -name '*.a' -o -name README.md \) -print)
[ -z "$stray" ] || fail "installed but not part of the game: $stray"

mkdir "$work/elsewhere" "$work/home"
cd "$work/elsewhere"
unset KENAL_RUPIAH_DATA
HOME=$work/home XDG_DATA_HOME=$work/home/data PATH=$prefix/bin:$PATH \
    kenal-rupiah --headless --frames 60 --screenshot "$work/opening.png" ||
    fail "the installed game did not run from $prefix/bin"
[ -s "$work/opening.png" ] || fail "no screenshot"
echo "installed and ran from $prefix"
