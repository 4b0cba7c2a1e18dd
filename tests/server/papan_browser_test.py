#!/usr/bin/env python3
"""The scoreboard page in Debian's headless Chromium against a real score server: it shows each table's
top ten, and a score saved through the REST API appears on the open page by itself."""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from chromium_pipe import Chromium, wait_for  # noqa: E402


def put(base, path, value):
    request = urllib.request.Request(base + path, data=json.dumps(value).encode(), method="PUT")
    with urllib.request.urlopen(request, timeout=10) as answer:
        assert answer.status == 200, answer.status


def record(name, score):
    return {"userName": name, "userScore": score}


ROWS = """JSON.stringify([...document.querySelectorAll('#%s li')].map(li =>
  [...li.querySelectorAll('span')].map(s => s.textContent)))"""


def rows(browser, table):
    return json.loads(browser.evaluate(ROWS % table))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    folder = tempfile.mkdtemp(prefix="kr-papan-")
    server = subprocess.Popen([args.server, "--db", os.path.join(folder, "skor.db"), "--quiet"],
                              stdout=subprocess.PIPE, text=True)
    browser = None
    try:
        base = server.stdout.readline().split()[-1]
        for i, name in enumerate(["Ani", "Budi", "Citra", "Dewi", "Eko", "Fajar", "Gita", "Hadi", "Intan",
                                  "Joko", "Kartika Sari Dewi Lestari"]):
            put(base, "skor_kuis/%s.json" % urllib.parse.quote(name), record(name, 10 * (i + 1)))
        put(base, "skor_belanja/Budi.json", record("Budi", 7))

        browser = Chromium(1280, 720)
        browser.navigate(base + "papan")
        first = wait_for("the top ten of skor_kuis", lambda: len(rows(browser, "skor_kuis")) == 10 and
                         rows(browser, "skor_kuis"))
        assert first[0] == ["1", "Kartika Sari Dewi Lestari", "110"], first[0]
        assert first[9] == ["10", "Budi", "20"], first[9]
        assert rows(browser, "skor_belanja") == [["1", "Budi", "7"]]
        assert browser.evaluate("document.querySelector('#skor_tukar_uang .kosong').textContent") == \
            "Belum ada nilai"
        assert browser.evaluate("document.getElementById('qr').naturalWidth") > 0, "no QR code"
        wait_for("the stream to be open", lambda: browser.evaluate(
            "document.getElementById('status').textContent") == "Langsung")

        put(base, "skor_kuis/Lina.json", record("Lina", 65))
        saved = time.monotonic()
        live = wait_for("Lina's row", lambda: ["6", "Lina", "65"] in rows(browser, "skor_kuis") and
                        rows(browser, "skor_kuis"))
        seen = time.monotonic() - saved
        assert len(live) == 10 and ["10", "Budi", "20"] not in live, live
        wait_for("today's count", lambda: browser.evaluate(
            "document.getElementById('jumlah').textContent") == "13")
        browser.screenshot(os.path.join(args.out, "papan-1280x720.png"))
        print("the new row was on the page %.0f ms after its PUT was answered" % (seen * 1000))
    finally:
        if browser:
            browser.close()
        server.terminate()
        server.wait(timeout=10)
    return 0


if __name__ == "__main__":
    sys.exit(main())
