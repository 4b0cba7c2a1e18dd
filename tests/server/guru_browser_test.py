#!/usr/bin/env python3
"""The teacher's view /guru in Debian's headless Chromium against a real score server: answers sent as
the game sends them show, after the teacher types the secret into the page, as a heat map of the class
and each child's report; a wrong secret shows nothing, and the secret is kept nowhere but the page."""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from chromium_pipe import Chromium, wait_for  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kemajuan_answers import answer, patch_answers  # noqa: E402


def submit(browser, secret):
    browser.evaluate("document.getElementById('rahasia').value = %s; "
                     "document.getElementById('masuk').requestSubmit()" % json.dumps(secret))


def text(browser, selector):
    return browser.evaluate("(document.querySelector(%s) || {}).textContent" % json.dumps(selector))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    folder = tempfile.mkdtemp(prefix="kr-guru-")
    secret_file = os.path.join(folder, "rahasia")
    server = subprocess.Popen([args.server, "--db", os.path.join(folder, "skor.db"), "--quiet",
                               "--secret-file", secret_file], stdout=subprocess.PIPE, text=True)
    browser = None
    try:
        base = server.stdout.readline().split()[-1]
        with open(secret_file) as f:
            secret = f.readline().strip()
        # Three days ago, and a little on each of the days since, so the chart has bars.
        t = int(time.time()) - 3 * 86400
        # Budi always gives Rp20.000 for Rp2.000 and the other way round; M. Rizky gets Rp1.000 and
        # Rp5.000 right; a name with what a key cannot hold arrives under its key and shows as typed.
        budi = [answer(t + i, "kuis", [2000, 20000][i % 2], [20000, 2000][i % 2] if i % 3 else None)
                for i in range(30)] + [answer(t + 86400 * (i % 4), "belanja", 10000, None) for i in range(12)]
        rizky = [answer(t + i, "tukar_uang", [1000, 5000][i % 2], None, level=1 + i // 5) for i in range(20)]
        patch_answers(base, "Budi", budi)
        patch_answers(base, "M. Rizky/<b>", rizky)

        browser = Chromium(1280, 900)
        browser.navigate(base + "guru")
        assert text(browser, "#status").startswith("Masukkan rahasia"), text(browser, "#status")
        submit(browser, "salah")
        wait_for("the refusal", lambda: text(browser, "#status").startswith("Rahasia salah"))
        assert browser.evaluate("document.getElementById('kelas').hidden"), "the class showed without the secret"

        submit(browser, secret)
        wait_for("the heat map", lambda: browser.evaluate("document.querySelectorAll('#baris tr').length") == 2)
        cells = json.loads(browser.evaluate("""JSON.stringify([...document.querySelectorAll('#baris tr')].map(tr =>
            [tr.querySelector('th').textContent, ...[...tr.querySelectorAll('td')].map(td => td.textContent)]))"""))
        # Rp100 ... Rp100.000. Of the last 10 answers involving Rp2.000 (asked, or given for Rp20.000),
        # those of i = 24 and 18 were right; the same for Rp20.000.
        assert cells[0][0] == "Budi" and cells[1][0] == "M. Rizky/<b>", cells
        assert cells[0][5] == "2/10" and cells[0][8] == "2/10" and cells[0][7] == "10/10", cells[0]
        assert cells[0][1] == "–" and cells[1][4] == "10/10" and cells[1][6] == "10/10", cells
        report = text(browser, "#laporan")
        assert "Laporan Budi" in report and "Sering tertukar: Rp2.000 dan Rp20.000" in report, report
        assert "Paling sering bermain Kuis (30 jawaban)" in report, report
        browser.screenshot(os.path.join(args.out, "guru-1280x900.png"))

        browser.evaluate("document.querySelectorAll('#baris th button')[1].click()")
        wait_for("M. Rizky's report", lambda: "Laporan M. Rizky/<b>" in text(browser, "#laporan"))
        report = text(browser, "#laporan")
        assert "Tukar Uang (20 jawaban), tingkat 1 sampai 4" in report, report
        assert "Tidak ada pecahan yang sering tertukar." in report, report
        assert browser.evaluate("document.querySelectorAll('#laporan b, #baris b').length") == 10, "markup in a name"

        # "Hapus data" on M. Rizky's report asks by name; "Batal" keeps everything, "OK" removes the child
        # from the server and from the view, and Budi's answers stay.
        def press_hapus(accept):
            browser.evaluate("setTimeout(() => document.querySelector('#laporan button.hapus').click(), 0)")
            dialog = browser.wait_event("Page.javascriptDialogOpening")
            assert dialog["params"]["type"] == "confirm", dialog
            assert "M. Rizky/<b>" in dialog["params"]["message"], dialog
            browser.page("Page.handleJavaScriptDialog", {"accept": accept})

        def held():
            with urllib.request.urlopen(base + "kemajuan.json?shallow=true&auth=" + secret) as r:
                return sorted(json.load(r) or {})

        press_hapus(False)
        assert held() == ["Budi", "M%2E Rizky%2F<b>"], held()
        press_hapus(True)
        wait_for("the view without M. Rizky",
                 lambda: "sudah dihapus" in text(browser, "#status") and "Laporan Budi" in text(browser, "#laporan"))
        assert held() == ["Budi"], held()
        names = json.loads(browser.evaluate("JSON.stringify([...document.querySelectorAll('#baris th')]"
                                            ".map(th => th.textContent))"))
        assert names == ["Budi"], names
        assert text(browser, "#status").startswith("Data M. Rizky/<b> sudah dihapus"), text(browser, "#status")
        browser.screenshot(os.path.join(args.out, "guru-hapus-1280x900.png"))

        # The secret is in no storage, no cookie, no address, not in the field any more.
        kept = browser.evaluate("localStorage.length + sessionStorage.length + document.cookie.length + "
                                "(location.href.includes(%s) ? 1 : 0) + document.getElementById('rahasia').value.length"
                                % json.dumps(secret))
        assert kept == 0, kept
        print("the class showed in %s ms" % browser.evaluate("document.body.dataset.selesaiMs"))
    finally:
        if browser:
            browser.close()
        server.terminate()
        server.wait(timeout=10)
    return 0


if __name__ == "__main__":
    sys.exit(main())
