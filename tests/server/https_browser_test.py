#!/usr/bin/env python3
"""The web game's pages over HTTPS from an address that is not localhost, in Debian's headless Chromium: the
name kelas.test (which the browser is told is 127.0.0.2, where the server listens, as a classroom's
computer would be on its network) and a throwaway certificate for it made with the openssl command, trusted
by the browser through its key alone. There the page is a secure context and its service worker registers
and takes the page; the same files over plain HTTP at that name are not, and no worker can be registered."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from chromium_pipe import Chromium, wait_for  # noqa: E402

HOST = "kelas.test"
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

PAGE = """<!doctype html>
<html lang="id"><head><meta charset="utf-8"><title>Kenal Rupiah</title>
<script src="kenal-rupiah-offline.js"></script></head><body><p>Kenal Rupiah</p></body></html>
"""

# A worker of the smallest kind: what is tested is that the browser lets the page's own script register it.
WORKER = """self.addEventListener("install", () => self.skipWaiting());
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));
self.addEventListener("fetch", () => {});
"""


def make_certificate(folder):
    key = os.path.join(folder, "kelas.key")
    pem = os.path.join(folder, "kelas.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-days", "2", "-subj", "/CN=Kenal Rupiah kelas", "-addext",
                    "subjectAltName=DNS:kelas.test", "-addext", "extendedKeyUsage=serverAuth",
                    "-keyout", key, "-out", pem], check=True, capture_output=True)
    os.chmod(key, 0o600)
    # The base64 SHA-256 of the certificate's public key, as Chromium's trust-this-key flag takes it.
    public = subprocess.run(["openssl", "x509", "-in", pem, "-pubkey", "-noout"], check=True,
                            capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=public, check=True,
                         capture_output=True).stdout
    digest = subprocess.run(["openssl", "dgst", "-sha256", "-binary"], input=der, check=True,
                            capture_output=True).stdout
    spki = subprocess.run(["base64", "-w0"], input=digest, check=True, capture_output=True).stdout.decode()
    return pem, key, spki


def start(server, folder, web, *tls):
    process = subprocess.Popen([server, "--db", os.path.join(folder, "skor.db"), "--listen", "127.0.0.2:0",
                                "--web", web, "--quiet", *tls], stdout=subprocess.PIPE, text=True)
    line = process.stdout.readline()
    assert line.startswith("listening on "), "the server said: %r" % line
    return process, line.split()[-1].replace("127.0.0.2", HOST)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="kr-https-")
    web = os.path.join(folder, "web")
    os.mkdir(web)
    with open(os.path.join(web, "index.html"), "w") as f:
        f.write(PAGE)
    with open(os.path.join(web, "kenal-rupiah-sw.js"), "w") as f:
        f.write(WORKER)
    shutil.copy(os.path.join(SOURCE, "web", "kenal-rupiah-offline.js"), web)
    pem, key, spki = make_certificate(folder)
    servers = []
    browser = None
    try:
        secure, secure_base = start(args.server, folder, web, "--tls-cert", pem, "--tls-key", key)
        servers.append(secure)
        plain, plain_base = start(args.server, folder, web)
        servers.append(plain)
        assert secure_base.startswith("https://%s:" % HOST), secure_base
        assert plain_base.startswith("http://%s:" % HOST), plain_base

        browser = Chromium(1280, 720, ["--ignore-certificate-errors-spki-list=" + spki,
                                       "--host-resolver-rules=MAP %s 127.0.0.2" % HOST])
        browser.navigate(secure_base)
        assert browser.evaluate("document.querySelector('p').textContent") == "Kenal Rupiah"
        assert browser.evaluate("window.isSecureContext") is True
        browser.evaluate("navigator.serviceWorker.ready.then((r) => { window.worker_scope = r.scope; })")
        scope = wait_for("the service worker to be ready", lambda: browser.evaluate("window.worker_scope"))
        assert scope == secure_base, scope
        wait_for("the worker to take the page",
                 lambda: browser.evaluate("navigator.serviceWorker.controller !== null"))

        browser.new_tab()
        browser.navigate(plain_base)
        assert browser.evaluate("document.querySelector('p').textContent") == "Kenal Rupiah"
        assert browser.evaluate("window.isSecureContext") is False
        assert browser.evaluate("typeof navigator.serviceWorker") == "undefined"
        print("service worker registered at %s; none over plain HTTP at %s" % (secure_base, plain_base))
    finally:
        if browser:
            browser.close()
        for process in servers:
            process.terminate()
            process.wait(timeout=10)
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
