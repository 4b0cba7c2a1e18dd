#!/bin/bash
# The classroom service's unit as installed: `systemd-analyze verify` passes on it (its program, its
# manual page and the units it needs are found in the installed tree), its exposure as `systemd-analyze
# security` rates it is at most 1.1 ("OK"), and the address it listens on comes from its environment file.
# Usage: service_unit.sh BUILD_DIR
set -euo pipefail
build=$1
command -v systemd-analyze >/dev/null || { echo "needs systemd-analyze (systemd)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
DESTDIR=$root cmake --install "$build" >/dev/null
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
unit_file=$(cd "$root" && find . -name kenal-rupiah-skor.service -path '*/systemd/system/*')
[ -n "$unit_file" ] || fail "no unit installed"
unit=${unit_file#.}
# The units every service needs (sysinit.target and the rest) from this machine's systemd.
mkdir -p "$root/usr/lib/systemd"
cp -a /lib/systemd/system "$root/usr/lib/systemd/"
man=$(dirname "$(find "$root" -name kenal-rupiah-skor.1)")
# verify exits with 0 on a misspelt setting, which it only reports: every report is a fault here.
MANPATH=${man%/man1} systemd-analyze verify --root="$root" "$unit" 2>"$work/verify" || fail "systemd-analyze verify"
[ ! -s "$work/verify" ] || fail "systemd-analyze verify: $(cat "$work/verify")"
systemd-analyze security --offline=true --threshold=11 --root="$root" "$unit" | tail -1 ||
    fail "exposure over 1.1"
defaults=$(sed -n 's/^EnvironmentFile=//p' "$root$unit")
[ -f "$root$defaults" ] || fail "no environment file $defaults"
grep -q '^KENAL_RUPIAH_SKOR_LISTEN=[^ ]*:[0-9]\+$' "$root$defaults" || fail "no address in $defaults"
grep -q -- '--listen ${KENAL_RUPIAH_SKOR_LISTEN}' "$root$unit" || fail "ExecStart does not listen where $defaults says"
