#!/usr/bin/env python3
"""Conditional PUTs under contention, by hand (never a timed test): CLIENTS clients increment one counter
with if-match for SECONDS, each retrying on 412 from the value and ETag the refusal carries. In the end
the counter must equal the number of writes that were answered 200.

Usage: bench/server/contention.py BASE_URL [CLIENTS] [SECONDS]   (e.g. http://127.0.0.1:8080/)
The counter lies outside the game tables: start the server with --rules tests/server/open_rules.json."""
import http.client
import sys
import threading
import time
import urllib.parse

base = urllib.parse.urlparse(sys.argv[1])
clients = int(sys.argv[2]) if len(sys.argv) > 2 else 32
seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
path = base.path.rstrip("/") + "/bench_counter.json"
counts = {"ok": 0, "stale": 0, "other": 0}
lock = threading.Lock()


def connect():
    return http.client.HTTPConnection(base.hostname, base.port, timeout=30)


def client(stop_at):
    conn = connect()
    conn.request("GET", path, headers={"X-Firebase-ETag": "true"})
    answer = conn.getresponse()
    value, etag = answer.read(), answer.getheader("ETag")
    ok = stale = other = 0
    while time.monotonic() < stop_at:
        number = int(value) if value not in (b"null", b"") else 0
        conn.request("PUT", path, body=str(number + 1), headers={"if-match": etag, "X-Firebase-ETag": "true"})
        answer = conn.getresponse()
        body = answer.read()
        if answer.status == 200:
            ok += 1
            value, etag = body, answer.getheader("ETag")
        elif answer.status == 412:
            stale += 1
            value, etag = body, answer.getheader("ETag")
        else:
            other += 1
            conn.close()
            conn = connect()
    with lock:
        counts["ok"] += ok
        counts["stale"] += stale
        counts["other"] += other


conn = connect()
conn.request("DELETE", path)
conn.getresponse().read()
stop_at = time.monotonic() + seconds
threads = [threading.Thread(target=client, args=(stop_at,)) for _ in range(clients)]
for t in threads:
    t.start()
for t in threads:
    t.join()
conn = connect()
conn.request("GET", path)
final = int(conn.getresponse().read())
print(f"{clients} clients, {seconds:g} s: {counts['ok']} writes answered 200, {counts['stale']} answered 412, "
      f"{counts['other']} other; counter {final}: {'equal' if final == counts['ok'] else 'NOT EQUAL'}")
sys.exit(0 if final == counts["ok"] else 1)
