#!/usr/bin/env python3
"""The teacher's view /guru in headless Chromium on loopback, by hand (never a timed test): a fresh
kenal-rupiah-skor holding CHILDREN children with ANSWERS answers each, of the shape the game sends
(PATCHes of 5,000, with the secret so that filling it takes minutes rather than most of an hour). The page is opened RUNS times in a new tab, the
secret typed in, and the time from the secret's submit to the first frame after the heat map and the
first child's report are in the page read from the page itself (data-selesai-ms). The baseline in the
same run and the same tab: the same requests the page makes (the class's names, each child's latest
500 answers, the first child's latest 2,000) fetched and parsed, nothing drawn.

Usage: bench/server/guru_view.py SERVER [CHILDREN [ANSWERS [RUNS [FOLDER]]]]
       (e.g. build/release/kenal-rupiah-skor 40 50000 5)
A FOLDER given keeps the server's file and secret there, and a second run with it sends nothing again."""
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "server"))
from chromium_pipe import Chromium, wait_for  # noqa: E402
from kemajuan_answers import answer, patch_answers  # noqa: E402

server_path = sys.argv[1]
children = int(sys.argv[2]) if len(sys.argv) > 2 else 40
answers = int(sys.argv[3]) if len(sys.argv) > 3 else 50000
runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
PECAHAN = [100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000]
GAMES = ["kuis", "tukar_uang", "belanja"]
BATCH = 5000

FETCH_ONLY = """(async () => {
  const s = %s, start = performance.now();
  const names = Object.keys(await (await fetch('/kemajuan.json?shallow=true&auth=' + s)).json());
  const read = async (k, n) => Object.keys(await (await fetch('/kemajuan/' + encodeURIComponent(k) +
      '.json?orderBy=%%22$key%%22&limitToLast=' + n + '&auth=' + s)).json()).length;
  await Promise.all(names.map(k => read(k, 500)).concat([read(names[0], 2000)]));
  window.fetchOnlyMs = performance.now() - start;
})(); 0"""

kept = len(sys.argv) > 5
folder = sys.argv[5] if kept else tempfile.mkdtemp(prefix="kr-guru-bench-")
os.makedirs(folder, exist_ok=True)
seeded = os.path.exists(os.path.join(folder, "skor.db"))
secret_file = os.path.join(folder, "rahasia")
server = subprocess.Popen([server_path, "--db", os.path.join(folder, "skor.db"), "--quiet", "--secret-file",
                           secret_file], stdout=subprocess.PIPE, text=True)
browser = None
try:
    base = server.stdout.readline().split()[-1]
    with open(secret_file) as f:
        secret = f.readline().strip()
    rng = random.Random(1)
    start_time = int(time.time()) - 180 * 86400
    sending = time.monotonic()
    for c in range(0 if seeded else children):
        name = "Anak %02d" % (c + 1)
        # One answer every 5 minutes of play; each child mixes up a pair of denominations of its own.
        mixed = (c % 9, c % 9 + 1)
        done = 0
        while done < answers:
            batch = []
            for i in range(done, min(done + BATCH, answers)):
                asked = rng.choice(PECAHAN)
                given = None
                if PECAHAN.index(asked) in mixed and rng.random() < 0.5:
                    given = PECAHAN[mixed[1] if PECAHAN.index(asked) == mixed[0] else mixed[0]]
                elif rng.random() < 0.05:
                    given = rng.choice([p for p in PECAHAN if p != asked])
                batch.append(answer(start_time + i * 300, rng.choice(GAMES), asked, given, level=1 + i * 5 // answers))
            patch_answers(base, name, batch, secret)
            done += len(batch)
    print("sent %d answers of %d children in %.0f s; the server's file is %.0f MB" % (
        children * answers, children, time.monotonic() - sending,
        sum(os.path.getsize(os.path.join(folder, f)) for f in os.listdir(folder)) / 1e6))

    browser = Chromium(1280, 900)
    view, fetch_only = [], []
    for run in range(runs):
        browser.new_tab()
        browser.navigate(base + "guru")
        browser.evaluate("document.getElementById('rahasia').value = %s; "
                         "document.getElementById('masuk').requestSubmit()" % json.dumps(secret))
        view.append(float(wait_for("the class", lambda: browser.evaluate("document.body.dataset.selesaiMs"), 60)))
        rows = browser.evaluate("document.querySelectorAll('#baris tr').length")
        assert rows == children, rows
        browser.evaluate(FETCH_ONLY % json.dumps(secret))
        fetch_only.append(float(wait_for("the fetches", lambda: browser.evaluate("window.fetchOnlyMs"), 60)))
        if run == 0:
            browser.screenshot(os.path.join(folder if kept else ".", "guru-bench-1280x900.png"))
    print("%-44s %8s %8s %8s" % ("", "median", "min", "max"))
    print("%-44s %8.0f %8.0f %8.0f" % ("/guru: secret to heat map and report, ms", statistics.median(view),
                                       min(view), max(view)))
    print("%-44s %8.0f %8.0f %8.0f" % ("baseline: the same requests only, ms", statistics.median(fetch_only),
                                       min(fetch_only), max(fetch_only)))
finally:
    if browser:
        browser.close()
    server.terminate()
    server.wait(timeout=30)
    if not kept:
        shutil.rmtree(folder, ignore_errors=True)
