#!/usr/bin/env python3
"""The scoreboard page's first paint in headless Chromium on loopback, by hand (never a timed test): a
fresh kenal-rupiah-skor with a full top ten in each game table; the page opened RUNS times, each time
in a new tab, its first-contentful-paint read from the page's own performance entries. The baseline in
the same run: the same page text opened from a data: URL (no server, no streams).

Usage: bench/server/papan_first_paint.py SERVER [RUNS]   (e.g. build/release/kenal-rupiah-skor 10)"""
import base64
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from chromium_pipe import Chromium  # noqa: E402

server_path = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
PAINT = """(() => { const p = performance.getEntriesByName('first-contentful-paint')[0];
  return p ? p.startTime : null; })()"""


def first_paint(browser, url):
    browser.new_tab()
    browser.navigate(url)
    until = time.monotonic() + 10
    while time.monotonic() < until:
        value = browser.evaluate(PAINT)
        if value is not None:
            return value
        time.sleep(0.01)
    raise SystemExit("no first paint for " + url[:60])


folder = tempfile.mkdtemp(prefix="kr-papan-bench-")
server = subprocess.Popen([server_path, "--db", os.path.join(folder, "skor.db"), "--quiet"],
                          stdout=subprocess.PIPE, text=True)
base = server.stdout.readline().split()[-1]
browser = None
try:
    for table in ("skor_kuis", "skor_tukar_uang", "skor_belanja"):
        records = {"murid%d" % i: {"userName": "murid%d" % i, "userScore": i} for i in range(20)}
        request = urllib.request.Request(base + table + ".json", data=json.dumps(records).encode(), method="PUT")
        urllib.request.urlopen(request).read()
    page = urllib.request.urlopen(base + "papan").read()
    data_url = "data:text/html;base64," + base64.b64encode(page).decode()
    browser = Chromium(1280, 720)
    served, local = [], []
    for _ in range(runs):
        served.append(first_paint(browser, base + "papan"))
        local.append(first_paint(browser, data_url))
    print("first contentful paint of /papan: median %.0f ms, max %.0f ms (%d runs)" %
          (statistics.median(served), max(served), runs))
    print("the same page from a data: URL (baseline): median %.0f ms, max %.0f ms" %
          (statistics.median(local), max(local)))
finally:
    if browser:
        browser.close()
    server.terminate()
    server.wait()
