#!/bin/bash
# Installs the build into a fresh prefix and validates what a desktop and a software centre read from it:
# the desktop entry (desktop-file-validate), the AppStream metainfo and its links to the desktop entry and
# the icon (appstreamcli validate-tree), and the icon in every size the hicolor theme gets.
# Usage: desktop_files.sh BUILD_DIR APP_ID
set -eu
build=$1
id=$2
for tool in desktop-file-validate appstreamcli identify; do
    command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/usr" >/dev/null
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
share=$work/usr/share
desktop-file-validate "$share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net --explain "$share/metainfo/$id.metainfo.xml" || fail "metainfo"
appstreamcli validate-tree --no-net "$work" || fail "metainfo and desktop entry together"
[ -s "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 48 64 128 256 512; do
    png=$share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -s "$png" ] || fail "no ${size}x${size} icon"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
done
