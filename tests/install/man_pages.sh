#!/bin/bash
# The installed manual pages say what the programs' --help says: every paragraph and every option of the
# --help text, word for word, is in the page, the usage line is its synopsis, and the page lists no
# option that --help does not.
# Usage: man_pages.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/usr" >/dev/null
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}
# The text of roff lines: one-font requests (.B, .I) kept as their text, other requests dropped, font
# changes and escapes undone.
roff_text() {
    sed -e 's/^\.[BI] //' -e '/^\./d' -e 's/\\f[BIRP]//g' -e 's/\\[,/]//g' -e 's/\\-/-/g' \
        -e 's/\\(aq/'"'"'/g' -e 's/\\e/\\/g'
}
# One line of words.
words() {
    tr -s ' \n' ' ' | sed 's/ $//'
}
# The --help text cut into its entries, one a line, words squeezed: the usage line, each paragraph, each
# option with the lines that continue it.
help_entries() {
    awk '
        function flush() { if (entry != "") print entry; entry = "" }
        /^$/ { flush(); next }
        /^[Uu]sage: / { flush(); sub(/^[Uu]sage: /, ""); print "SYNOPSIS " $0; next }
        /^  *--/ { flush() }
        { line = $0; gsub(/^ +| +$/, "", line); gsub(/  +/, " ", line); entry = entry == "" ? line : entry " " line }
        END { flush() }'
}
for page in kenal-rupiah:6 kenal-rupiah-skor:1; do
    program=${page%:*}
    man=$work/usr/share/man/man${page#*:}/$program.${page#*:}
    [ -s "$man" ] || { fail "no manual page $man"; continue; }
    text=$(roff_text <"$man" | words)
    synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH/p' "$man" | roff_text | words)
    entries=0
    [ -n "$synopsis" ] || fail "$program: the page has no synopsis"
    while IFS= read -r entry; do
        entries=$((entries + 1))
        if [ "${entry#SYNOPSIS }" != "$entry" ]; then
            [ "$synopsis" = "${entry#SYNOPSIS }" ] ||
                fail "$program: synopsis \"$synopsis\", --help \"${entry#SYNOPSIS }\""
        elif [[ "$text" != *"$entry"* ]]; then
            fail "$program: not in the manual page: $entry"
        fi
    done < <("$work/usr/bin/$program" --help | help_entries)
    [ "$entries" -gt 3 ] || fail "$program: --help gave only $entries entries"
    help_options=$("$work/usr/bin/$program" --help | grep -o '^  *--[a-z-]*' | tr -d ' ' | sort -u)
    page_options=$(grep -A1 --no-group-separator '^\.TP' "$man" | roff_text | grep -o '^--[a-z-]*' | sort -u)
    [ "$help_options" = "$page_options" ] ||
        fail "$program: options of --help and of the page differ:"$'\n'"$(diff <(echo "$help_options") <(echo "$page_options"))"
done
exit $status
