#!/usr/bin/env python3
"""The high-score panel from tap to ten rows, by hand (never a timed test). A RECORDS-record skor_tukar_uang
table is stored on kenal-rupiah-skor (two cores, taskset -c 0,1); the headless game (cores 2-3) opens the
high-score scene, and the time runs from the tap on the exchange game's tab until its panel holds ten
rows (its progress indicator is hidden again), the driver stepping one frame at a time. Twice in one run: with the packaged rules (the panel's
index query) and with rules that have no index (the server refuses the query and the panel reads the
whole table, as it always did before). Frames are paced at 60 a second, as in a window, so a time is
measured to the frame that shows the rows.

Usage: bench/server/panel_bench.py BUILD_DIR [TAPS] [RECORDS]   (a Release build)"""
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

build = sys.argv[1]
taps = int(sys.argv[2]) if len(sys.argv) > 2 else 10
records = int(sys.argv[3]) if len(sys.argv) > 3 else 1000000
panel = "Canvas/papan/tukar_uang"

random.seed(17)
table = ("{" + ",".join('"pemain%d":{"userName":"pemain%d","userScore":%d}' % (i, i, random.randrange(100000))
                        for i in range(records)) + "}").encode()
print(f"table: {records} records, {len(table)} bytes")


def start_server(work, rules):
    args = ["taskset", "-c", "0,1", f"{build}/kenal-rupiah-skor", "--db", f"{work}/skor.db", "--quiet",
            "--max-body", str(len(table) + 1024), "--secret-file", f"{work}/secret"]
    if rules:
        args += ["--rules", rules]
    server = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
    base = server.stdout.readline().strip().removeprefix("listening on ")
    # The whole table is written with the database secret: the rules let anyone else write one record.
    secret = server.stdout.readline().strip().rsplit(" ", 1)[-1]
    request = urllib.request.Request(base + "skor_tukar_uang.json?auth=" + secret, data=table, method="PUT")
    urllib.request.urlopen(request).read()
    return server, base


class game:
    def __init__(self, work, base):
        self.process = subprocess.Popen(
            ["taskset", "-c", "2,3", f"{build}/kenal-rupiah", "--headless", "--script", "-", "--data-dir",
             f"{work}/data", "--score-url", base], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def ask(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().strip()

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def measure(rules, label):
    with tempfile.TemporaryDirectory() as work:
        if rules:
            with open(f"{work}/rules.json", "w") as f:
                f.write('{"rules": {".read": true}}')
        server, base = start_server(work, f"{work}/rules.json" if rules else None)
        g = game(work, base)
        g.ask("load nilai_tertinggi")
        times = []
        for _ in range(taps):
            g.ask("tap Canvas/papan/tab_kuis")
            g.ask("frames 2")
            start = time.perf_counter()
            g.ask("tap Canvas/papan/tab_tukar_uang")
            # The panel shows its progress from the tap until its rows are built. The headless game's clock
            # moves a sixtieth of a second a frame however fast frames are asked for, so frames are paced
            # at 60 a second: otherwise the panel's 10 s patience would run out in a fraction of a real
            # second while the whole table is still on its way.
            frame = start
            while json.loads(g.ask(f"active {panel}/progress")):
                frame += 1 / 60
                time.sleep(max(0.0, frame - time.perf_counter()))
                g.ask("frames 1")
            times.append((time.perf_counter() - start) * 1000)
            assert len(json.loads(g.ask(f"get {panel} get_highscore scores"))) == 10
        rows = json.loads(g.ask(f"get {panel} get_highscore scores"))
        g.close()
        server.terminate()
        server.wait()
        print(f"{label}: median {statistics.median(times):.1f} ms, max {max(times):.1f} ms over {taps} taps; "
              f"top scores {rows[:3]}...")


measure(False, "packaged rules (index query)")
measure(True, "rules without the index (whole table)")
