#!/usr/bin/env python3
"""Every speaker button of the games, the learning pages and the welcome panel, tapped through the test
driver of the real game: the voice receives the words of what the button reads, as the number reader
says them. Then "Bacakan otomatis" reads a new question without a tap, and without voice data the
speaker buttons are hidden and one log line says why.

Usage: bacakan.py GAME
"""
import json
import os
import re
import subprocess
import sys
import tempfile


class game:
    def __init__(self, program, data_dir, env_extra=None, seed=4):
        env = dict(os.environ)
        env.pop("KENAL_RUPIAH_SCORE_URL", None)
        env.update(env_extra or {})
        self.err = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            [program, "--headless", "--script", "-", "--seed", str(seed), "--data-dir", data_dir,
             "--network", "off"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err, env=env, text=True)

    def ask(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            self.fail("no answer to: " + command)
        return line.rstrip("\n")

    def spoken(self):
        return json.loads(self.ask("spoken"))

    def text(self, path):
        return json.loads(self.ask("text " + path))

    def stderr(self):
        self.err.seek(0)
        return self.err.read().decode()

    def fail(self, reason):
        self.process.kill()
        self.process.wait()
        sys.exit("%s\nstandard error of the game:\n%s" % (reason, self.stderr()))

    def close(self):
        self.process.stdin.close()
        status = self.process.wait()
        if status != 0:
            sys.exit("the game exited with status %d:\n%s" % (status, self.stderr()))


def check(condition, what):
    if not condition:
        sys.exit("FAILED: " + what)


def said_as_words(words, what):
    """The words a voice gets: no digits, no "Rp", no mark-up, no raw symbols."""
    check(words != "", what + ": something was said")
    check(not re.search(r"[0-9<>#*_@]|Rp", words), what + ": read as words, not symbols: " + words)


def tap_speaker(g, path, what):
    check(g.ask("active " + path) == "true", what + ": the speaker button shows")
    g.ask("tap " + path)
    s = g.spoken()
    said_as_words(s["text"], what)
    check(s["speaking"], what + ": still speaking right after the tap")
    return s["text"]


def start(g):
    # The loading screen presets the speech volume, as every run of the game does.
    g.ask("load loading")
    g.ask("wait 4")


def every_speaker(program):
    with tempfile.TemporaryDirectory() as data:
        g = game(program, data)
        start(g)

        # The welcome panel, opened again from the menu.
        g.ask("tap Canvas/bawah/tombol_info")
        text = tap_speaker(g, "Canvas/informasi/panel/bacakan", "welcome panel")
        check(text.startswith("Selamat Datang! Di sini kamu belajar"), "welcome panel: its title, then its text: " + text)

        # A game's first opening: "Cara bermain" reads itself aloud, and its speaker reads it again.
        g.ask("load kuis")
        g.ask("frames 2")
        how = "Cara bermain. " + g.text("Canvas/cara_bermain/panel/isi")
        check(g.spoken()["text"] == how, "the how-to-play panel reads itself: " + g.spoken()["text"])
        text = tap_speaker(g, "Canvas/cara_bermain/panel/bacakan", "how-to-play panel")
        check(text == how, "how-to-play panel: its title, then its sentences: " + text)
        g.ask("tap Canvas/cara_bermain/panel/mulai")
        check(not g.spoken()["speaking"], "starting the game stops the panel's voice")

        # The quiz: the question, then the four options with their letters.
        question = g.text("Canvas/kuis/papan_soal/soal")
        text = tap_speaker(g, "Canvas/kuis/papan_soal/bacakan", "quiz question")
        check(text.startswith(question.rstrip("?")[:12]), "quiz: the question first: " + text)
        for letter in "ABCD":
            check((" %s. " % letter) in text, "quiz: option %s with its letter: %s" % (letter, text))
        g.ask("tap Canvas/kuis/A")
        g.ask("frames 2")
        panel = "feed_benar" if g.ask("active Canvas/kuis/feed_benar") == "true" else "feed_salah"
        message = g.text("Canvas/kuis/%s/pesan" % panel)
        text = tap_speaker(g, "Canvas/kuis/%s/bacakan" % panel, "quiz feedback")
        check(text == message.replace("\n", " ").replace("  ", " "), "quiz feedback: its message: " + text)
        speaking_before = g.spoken()["speaking"]
        g.ask("load main")
        check(speaking_before and not g.spoken()["speaking"], "leaving the scene stops the voice")

        # The exchange game's question, with its amounts and its coloured denominations.
        g.ask("load tukar_uang")
        g.ask("tap Canvas/cara_bermain/panel/mulai")
        g.ask("frames 2")
        text = tap_speaker(g, "Canvas/tukar/papan_soal/bacakan", "exchange question")
        check(text.startswith("Saya ingin menukar uang") and "ribu rupiah" in text, "exchange: " + text)
        g.ask("tap Canvas/tukar/papan_jawab/jawab")
        g.ask("frames 2")
        panel = "feed_benar" if g.ask("active Canvas/tukar/feed_benar") == "true" else "feed_salah"
        tap_speaker(g, "Canvas/tukar/%s/papan/bacakan" % panel, "exchange feedback")

        # The shopping bill: each row's goods, price and quantity; the total only once it shows.
        g.ask("load ar_blanja")
        g.ask("tap Layar/cara_bermain/panel/mulai")
        g.ask("frames 2")
        goods = g.text("Layar/blanja/nota/baris/baris1/nama")
        text = tap_speaker(g, "Layar/blanja/nota/bacakan", "shopping bill")
        check(text.startswith(goods + ". ") and " buah" in text and "rupiah" in text, "bill rows: " + text)
        check("Total" not in text, "bill: no total before it is revealed: " + text)

        # The learning pages: the page in view, and the next one after turning.
        g.ask("load materi")
        g.ask("frames 2")
        first = tap_speaker(g, "Canvas/atas/bacakan", "learning page")
        check(first.startswith(g.text("Canvas/halaman/halaman1/panel/judul")), "page 1: " + first)
        g.ask("tap Canvas/bawah/kanan")
        g.ask("frames 2")
        second = tap_speaker(g, "Canvas/atas/bacakan", "learning page 2")
        check(second.startswith(g.text("Canvas/halaman/halaman2/panel/judul")), "page 2: " + second)
        g.close()


def auto_read(program):
    with tempfile.TemporaryDirectory() as data:
        g = game(program, data)
        start(g)
        g.ask("load kuis")
        g.ask("frames 2")
        how = g.spoken()["text"]
        check(how.startswith("Cara bermain. "), "a first game reads how to play, whatever the setting: " + how)
        g.ask("tap Canvas/cara_bermain/panel/mulai")
        g.ask("frames 2")
        check(g.spoken()["text"] == how, "without the setting the question is not read by itself")

        g.ask("load main")
        g.ask("tap Canvas/bawah/tombol_info")
        g.ask("tap Canvas/informasi/panel/bacakan_otomatis")
        check(g.text("Canvas/informasi/panel/bacakan_otomatis/label") == "Bacakan otomatis: Nyala", "switch shows on")
        check(json.loads(g.ask("settings")).get("bacakan_otomatis") == 1, "the setting is stored")
        g.ask("load kuis")
        g.ask("frames 2")
        question = g.text("Canvas/kuis/papan_soal/soal")
        s = g.spoken()
        said_as_words(s["text"], "auto-read question")
        check(s["text"].startswith(question.rstrip("?")[:12]) and s["speaking"], "the question is read: " + s["text"])

        # While "Cara bermain" shows in front of a game, the game's own reading waits until it is gone.
        g.ask("load tukar_uang")
        g.ask("frames 2")
        check(g.spoken()["text"].startswith("Cara bermain. "), "the panel is read first: " + g.spoken()["text"])
        g.ask("tap Canvas/cara_bermain/panel/mulai")
        g.ask("frames 2")
        s = g.spoken()
        check(s["text"].startswith("Saya ingin menukar uang") and s["speaking"], "then the question: " + s["text"])
        g.close()


def hidden_without_voice(program):
    with tempfile.TemporaryDirectory() as data, tempfile.TemporaryDirectory() as empty:
        g = game(program, data, {"ESPEAK_DATA_PATH": empty})
        start(g)
        for scene, button in [("kuis", "Canvas/cara_bermain/panel/bacakan"), ("kuis", "Canvas/kuis/papan_soal/bacakan"),
                              ("tukar_uang", "Canvas/tukar/papan_soal/bacakan"),
                              ("ar_blanja", "Layar/blanja/nota/bacakan"), ("materi", "Canvas/atas/bacakan")]:
            g.ask("load " + scene)
            g.ask("frames 2")
            check(g.ask("active " + button) == "false", scene + ": no speaker button without a voice")
        g.close()
        lines = [l for l in g.stderr().splitlines() if "voice" in l]
        check(len(lines) == 1 and "no voice" in lines[0], "one log line says why: %r" % lines)


if __name__ == "__main__":
    program = sys.argv[1]
    every_speaker(program)
    auto_read(program)
    hidden_without_voice(program)
    print("ok")
