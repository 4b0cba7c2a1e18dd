#!/bin/bash
# The package on a clean Debian 12: makes a minimal system with debootstrap from the Debian archive this
# machine's apt sources name (read when it runs), gives it the same apt sources, and in it
#   - installs the built package with `apt install ./kenal-rupiah_*.deb` and nothing else first, so every
#     library and font the game needs must come through the package's dependencies;
#   - runs the game headless (the opening, and the video scene with the installed decoder module), then
#     `kenal-rupiah --frames 60 --screenshot` in a window under Xvfb, from the installed data (the window's
#     picture is left in the output folder);
#   - starts kenal-rupiah-skor and answers a PUT and a GET with curl, refuses an anonymous wipe of a
#     table and takes a write with the secret it made;
#   - validates the desktop entry and the metainfo, and runs systemd-analyze verify on the unit, which the
#     package must not have enabled;
#   - purges the package and checks that nothing of it is left.
# Needs root and debootstrap; the network only as apt is configured here. The new system is removed after.
# Usage: tools/install_test.sh [DEB [OUT_DIR]]   (default: build/package/kenal-rupiah_*.deb, build/install-test)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --in-system ]; then
    # Called back with the new system in $2, /proc, /sys and /dev mounted in it.
    root=$2
    deb=$3
    out=$4
    fail() {
        echo "FAIL: $*" >&2
        exit 1
    }
    step() { echo "== $*"; }
    enter=(chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp/home LANG=C.UTF-8
        DEBIAN_FRONTEND=noninteractive SDL_AUDIODRIVER=dummy)
    inside() { "${enter[@]}" "$@"; }
    server=
    trap '[ -z "$server" ] || kill "$server" 2>/dev/null || true' EXIT
    mkdir -p "$root/tmp/home"
    cp "$deb" "$root/tmp/"

    step "apt install ./$(basename "$deb")"
    inside sh -c "cd /tmp && apt-get install -y -q ./$(basename "$deb")" >"$out/apt-install.log" 2>&1 ||
        { tail -20 "$out/apt-install.log" >&2; fail "apt install"; }
    grep -m1 'newly installed' "$out/apt-install.log"
    video_module=$(cd "$root" && ls usr/lib/*/kenal-rupiah/kenal-rupiah-video.so) || fail "no video decoder module"
    net_module=$(cd "$root" && ls usr/lib/*/kenal-rupiah/kenal-rupiah-net.so) || fail "no network module"
    speech_module=$(cd "$root" && ls usr/lib/*/kenal-rupiah/kenal-rupiah-speech.so) || fail "no speech module"
    drawing_module=$(cd "$root" && ls usr/lib/*/kenal-rupiah/kenal-rupiah-drawing.so) || fail "no drawing module"
    missing=$(inside ldd /usr/bin/kenal-rupiah /usr/bin/kenal-rupiah-skor "/$video_module" "/$net_module" \
        "/$speech_module" "/$drawing_module" |
        grep 'not found' || true)
    [ -z "$missing" ] || fail "libraries the dependencies did not bring: $missing"
    # The video decoder's, the network's, the voice's and the printed pages' libraries come with their
    # modules, loaded when first needed.
    ! inside ldd /usr/bin/kenal-rupiah | grep -e libav -e libcurl -e libespeak -e libcairo -e librsvg ||
        fail "the game links the modules' libraries"
    [ -z "$(find "$root/etc/systemd/system" -name kenal-rupiah-skor.service 2>/dev/null)" ] ||
        fail "the package enabled kenal-rupiah-skor.service"
    inside kenal-rupiah --headless --frames 60 --screenshot /tmp/headless.png || fail "the headless game"
    # The video scene loads the decoder module from where the package put it.
    inside kenal-rupiah --headless --scene video --frames 60 2>"$root/tmp/video.log" || fail "the video scene"
    ! grep 'cannot play' "$root/tmp/video.log" || fail "the video did not play"

    step "tools for the checks"
    inside apt-get install -y -q --no-install-recommends xvfb xauth curl desktop-file-utils appstream systemd man-db \
        >"$out/apt-tools.log" 2>&1 || { tail -20 "$out/apt-tools.log" >&2; fail "the tools for the checks"; }

    step "kenal-rupiah --frames 60 --screenshot under Xvfb"
    inside xvfb-run -a -s "-screen 0 1280x720x24" kenal-rupiah --frames 60 --screenshot /tmp/opening.png ||
        fail "the game in a window"
    cp "$root/tmp/opening.png" "$out/opening.png"

    step "kenal-rupiah-skor: PUT and GET, the packaged rules and the secret"
    "${enter[@]}" kenal-rupiah-skor --db /tmp/skor.db --listen 127.0.0.1:0 --secret-file /tmp/skor.secret \
        >"$root/tmp/skor.out" 2>"$root/tmp/skor.log" &
    server=$!
    address=
    for ((try = 0; try < 600; try++)); do
        address=$(sed -n 's/^listening on //p' "$root/tmp/skor.out")
        [ -z "$address" ] || break
        kill -0 "$server" 2>/dev/null || fail "the server stopped: $(cat "$root/tmp/skor.log")"
        sleep 0.05
    done
    [ -n "$address" ] || fail "the server did not say where it listens"
    record='{"userName":"Budi","userScore":30}'
    inside curl -fsS -X PUT --data "$record" "${address}skor_kuis/Budi.json" >/dev/null || fail "PUT"
    got=$(inside curl -fsS "${address}skor_kuis/Budi.json") || fail "GET"
    wipe=$(inside curl -sS -o /dev/null -w '%{http_code}' -X PUT --data null "${address}skor_kuis.json")
    [ "$wipe" = 401 ] || fail "an anonymous PUT of null on the table was answered $wipe, not 401"
    secret=$(cat "$root/tmp/skor.secret")
    inside curl -fsS -X PUT --data '{"a":1}' "${address}kelas.json?auth=$secret" >/dev/null || fail "PUT with the secret"
    kill "$server"
    wait "$server" || true
    server=
    [ "$(echo "$got" | tr -d ' \n')" = "$record" ] || fail "GET gave $got, not $record"

    step "desktop entry, metainfo, unit"
    inside desktop-file-validate /usr/share/applications/id.kenalrupiah.KenalRupiah.desktop || fail "desktop entry"
    inside appstreamcli validate --no-net /usr/share/metainfo/id.kenalrupiah.KenalRupiah.metainfo.xml ||
        fail "metainfo"
    inside systemd-analyze verify /lib/systemd/system/kenal-rupiah-skor.service 2>"$root/tmp/verify" ||
        fail "systemd-analyze verify"
    [ ! -s "$root/tmp/verify" ] || fail "systemd-analyze verify: $(cat "$root/tmp/verify")"

    step "apt purge"
    inside dpkg-query -L kenal-rupiah >"$out/files.txt"
    # A score table as the service leaves one once it has run, which purge takes away with the package.
    mkdir -p "$root/var/lib/private/kenal-rupiah-skor"
    echo table >"$root/var/lib/private/kenal-rupiah-skor/skor.db"
    ln -s private/kenal-rupiah-skor "$root/var/lib/kenal-rupiah-skor"
    inside apt-get purge -y -q kenal-rupiah >"$out/apt-purge.log" 2>&1 || fail "apt purge"
    inside apt-get autoremove --purge -y -q >>"$out/apt-purge.log" 2>&1 || fail "apt autoremove"
    left=$(while read -r f; do [ -e "$root$f" ] && [ ! -d "$root$f" ] && echo "$f"; done <"$out/files.txt" || true)
    # man-db's cache of pages formatted for systemd-analyze verify is its own, cleaned by its own timer.
    left+=$(find "$root" -xdev \( -path "$root/tmp" -o -path "$root/proc" -o -path "$root/sys" -o -path "$root/dev" \
        -o -path "$root/var/cache/man" \) -prune -o -iname '*kenal*' -print)
    [ -z "$left" ] || fail "left after purge: $left"
    exit 0
fi

deb=${1:-$(ls build/package/kenal-rupiah_*.deb)}
out=${2:-build/install-test}
[ "$(id -u)" -eq 0 ] || { echo "needs root (debootstrap and chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "needs debootstrap (scripts/setup installs it)" >&2; exit 1; }
mkdir -p "$out"
deb=$(realpath "$deb")
out=$(realpath "$out")

# This machine's apt sources, and among them the archive that carries Debian 12 itself.
sources=()
# Only files with binary packages: a file of source entries alone (deb-src) is not the new system's.
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -s "$f" ] && grep -qE '^deb |^Types:(.*[[:space:]])?deb([[:space:]]|$)' "$f" && sources+=("$f")
done
[ "${#sources[@]}" -gt 0 ] || { echo "no apt sources on this machine" >&2; exit 1; }
mirror=$(awk '
    function found(uri) { if (!done) print uri; done = 1 }
    function stanza_end() { if (stable && uris != "") found(uris); uris = ""; stable = 0 }
    FNR == 1 { stanza_end() }
    /^deb / { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) break; if ($(i + 1) == "bookworm") found($i) }
    /^URIs:/ { uris = $2 }
    /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == "bookworm") stable = 1 }
    /^[ \t]*$/ { stanza_end() }
    END { stanza_end() }' "${sources[@]}")
[ -n "$mirror" ] || { echo "no apt source of Debian 12 (bookworm) on this machine" >&2; exit 1; }

root=$(mktemp -d "${TMPDIR:-/tmp}/kr-install-test.XXXXXX")
chmod 755 "$root" # apt's downloads run as its own user, who must reach the new system's folders
mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
    rm -rf --one-file-system "$root"
}
trap cleanup EXIT
start=$SECONDS
echo "== debootstrap bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$out/debootstrap.log" 2>&1 ||
    { tail -20 "$out/debootstrap.log" >&2; exit 1; }
echo "   $((SECONDS - start)) s"
rm -f "$root/etc/apt/sources.list"
for f in "${sources[@]}"; do
    case $f in
        /etc/apt/sources.list) cp "$f" "$root/etc/apt/sources.list" ;;
        *) cp "$f" "$root/etc/apt/sources.list.d/" ;;
    esac
done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
for m in proc sys dev; do
    mount --rbind "/$m" "$root/$m"
    mount --make-rslave "$root/$m"
    mounted+=("$root/$m")
done
chroot "$root" apt-get update -qq >"$out/apt-update.log" 2>&1 || { cat "$out/apt-update.log" >&2; exit 1; }
"$PWD/tools/install_test.sh" --in-system "$root" "$deb" "$out"
echo "install test passed in $((SECONDS - start)) s; the window's picture: $out/opening.png"
