#!/usr/bin/env python3
"""Screenshots of every scene and its states at the screen sizes a child meets, to be looked at.

Runs the game headless through the test driver once per size and writes OUT/WxH/SCENE-STATE.png: each scene
as it opens, and the states a child reaches in it (the panels, the pages, the final screens and their tabs,
the grown-up gate, the test ads), shown with the driver's own commands.

Usage: screenshots.py --game build/default/kenal-rupiah [--out build/screenshots] [--size 1280x720 ...]
"""
import argparse
import os
import subprocess
import sys
import tempfile

SIZES = ["1280x720", "1024x768", "2400x1080"]

def game_states(root, play, game):
    """The states of a game scene: how to play (its first opening), playing, right and wrong, and its final screen,
    reached by losing every life."""
    lose = ["call %s %s kurangi_nyawa 0" % (play, game)] * 5 + ["wait 1.5"]
    return [
        ("cara_bermain", []),
        ("main", []),
        ("benar", ["show %s/feed_benar" % play]),
        ("salah", ["show %s/feed_salah" % play]),
        ("hati_terakhir", lose[:4] + ["wait 0.1"]),
        ("akhir", lose),
        ("akhir_peringkat", lose + ["tap %s/hasil_akhir/panel_skor/tab_peringkat" % root, "wait 0.5"]),
        # Saved under a name, which then stands among the names used before.
        ("akhir_tersimpan", lose + ["type %s/hasil_akhir/panel_skor/simpan/kotak_nama/isian Budi" % root,
                                    "tap %s/hasil_akhir/panel_skor/simpan/tombol_simpan" % root, "settle",
                                    "wait 0.5"]),
    ]


STATES = {
    "opening": [("awal", [])],
    "loading": [("awal", [])],
    "main": [
        ("informasi", []),
        ("menu", []),
        ("keluar", ["show Canvas/dialog_keluar"]),
        ("hadiah", ["show Canvas/panel_hadiah"]),
        ("gagal", ["show Canvas/panel_gagal"]),
        ("tanpa_video", ["show Canvas/panel_tanpa_video"]),
        ("internet", ["show Canvas/panel_internet"]),
        ("gerbang", ["call Canvas/gerbang_dewasa gerbang_dewasa tanya \"https://www.bi.go.id/\"", "wait 0.3",
                     "tap Canvas/gerbang_dewasa/panel/angka/angka_4"]),
        ("iklan_layar_penuh", ["call myads myads reqinterstitial", "wait 1", "call myads myads showinterstitial",
                               "wait 0.2"], ["tap sdk_iklan/interstitial/tutup"]),
        ("iklan_layar_penuh_gerbang", ["call myads myads reqinterstitial", "wait 1",
                                       "call myads myads showinterstitial", "wait 0.2",
                                       "tap sdk_iklan/interstitial/card/visit", "wait 0.2"],
         ["tap sdk_iklan/interstitial/gerbang/kartu/batal", "tap sdk_iklan/interstitial/tutup"]),
        ("iklan_video", ["call myads myads reqvideoreward", "wait 1", "call myads myads showvideoreward",
                         "wait 1"], ["tap sdk_iklan/rewarded_video/tutup"]),
        # Last: the reward turns the ads off for the rest of the run.
        ("jeda_iklan", ["call reward_manager reward_manager reward", "tap Canvas/panel_hadiah/panel/oke"]),
    ],
    "kuis": game_states("Canvas", "Canvas/kuis", "kuis"),
    "tukar_uang": game_states("Canvas", "Canvas/tukar", "tukar_uang") + [
        ("jawab_kosong", ["tap Canvas/tukar/papan_jawab/jawab", "wait 0.5"])],
    "ar_blanja": game_states("Layar", "Layar/blanja", "ar_blanja") + [
        ("bayar", ["recognise 100000", "recognise 50000", "recognise 20000", "recognise 10000", "recognise 5000",
                   "recognise 2000", "recognise 1000", "recognise 100000"]),
        ("bayar_tunggu", ["recognise 5000", "frames 1"])],
    "mata_uang": [("daftar", []), ("cari", ["type Canvas/pencarian/kolom Indo", "wait 0.5"])],
    # The pages remember where the child was: each load opens the page before, and one tap moves on.
    "materi": [("halaman%d" % (n + 1), ["tap Canvas/bawah/kanan", "wait 0.5"] if n else []) for n in range(11)],
    "nilai_tertinggi": [("kuis", []), ("tukar_uang", ["tap Canvas/papan/tab_tukar_uang", "wait 0.5"]),
                        ("belanja", ["tap Canvas/papan/tab_belanja", "wait 0.5"])],
    "video": [("awal", []), ("putar", ["wait 3"])],
    # The report behind its grown-up gate, with a digit typed; the report itself is shown past the gate.
    "laporan": [("gerbang", ["tap Canvas/gerbang_dewasa/panel/angka/angka_4"]),
                ("isi", ["call Canvas/gerbang_dewasa gerbang_dewasa tutup", "show Canvas/isi", "wait 0.5"])],
}


def script_for(out_dir):
    lines = []
    for scene, states in STATES.items():
        for state, commands, *after in states:
            lines += ["load " + scene, "wait 1.5"] + commands + ["frames 2"]
            lines.append("screenshot " + os.path.join(out_dir, "%s-%s.png" % (scene, state)))
            # What closes the state again (an ad over every scene), so that it does not cover the next ones.
            lines += after[0] if after else []
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--out", default="build/screenshots")
    parser.add_argument("--size", action="append", help="WxH (default: %s)" % ", ".join(SIZES))
    args = parser.parse_args()
    if not os.access(args.game, os.X_OK):
        sys.exit("no game program at %s: build it first" % args.game)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    env.pop("KENAL_RUPIAH_SCORE_URL", None)
    status = 0
    for size in args.size or SIZES:
        out_dir = os.path.abspath(os.path.join(args.out, size))
        os.makedirs(out_dir, exist_ok=True)
        with tempfile.TemporaryDirectory() as data, tempfile.NamedTemporaryFile("w", suffix=".krs") as script:
            script.write(script_for(out_dir))
            script.flush()
            run = subprocess.run([args.game, "--headless", "--seed", "1", "--network", "off", "--data-dir", data,
                                  "--window", size, "--script", script.name],
                                 env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            sys.stderr.write("%s: the game stopped with status %d\n%s" % (size, run.returncode, run.stderr[-2000:]))
            status = 1
        else:
            print("%s: %d pictures in %s" % (size, sum(len(s) for s in STATES.values()), out_dir))
    return status


if __name__ == "__main__":
    sys.exit(main())
