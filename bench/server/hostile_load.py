#!/usr/bin/env python3
"""Hostile clients for the score server benchmark, until killed:
  hostile_load.py PORT TRICKLERS FLOODS
TRICKLERS connections each send one byte of a header that never ends every second (a fresh connection
replaces one the server closes); FLOODS connections each send header lines without end, 16 MiB on one
connection at most before starting again on a new one."""
import select
import socket
import sys
import time

port, tricklers, floods = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
flood_cap = 16 << 20
lines = b"X-A: aaaaaaaaaaaaaaaa\r\n" * 3000


def connect(first):
    s = socket.create_connection(("127.0.0.1", port))
    s.setblocking(False)
    try:
        s.send(first)
    except OSError:
        pass
    return s


slow = [connect(b"GET /skor_kuis/Budi.json HTTP/1.1\r\nHost: x\r\nX-Slow: ") for _ in range(tricklers)]
fast = [[connect(b"GET /skor_kuis/Budi.json HTTP/1.1\r\nHost: x\r\n"), 0] for _ in range(floods)]
next_byte = time.monotonic()
while True:
    now = time.monotonic()
    if now >= next_byte:
        for i, s in enumerate(slow):
            try:
                s.send(b"x")
            except OSError:
                s.close()
                slow[i] = connect(b"GET /skor_kuis/Budi.json HTTP/1.1\r\nHost: x\r\nX-Slow: ")
        next_byte = now + 1.0
    if not fast:
        time.sleep(0.05)
        continue
    _, writable, _ = select.select([], [f[0] for f in fast], [], 0.05)
    for f in fast:
        if f[0] not in writable:
            continue
        try:
            f[1] += f[0].send(lines)
            gone = f[1] >= flood_cap
        except OSError:
            gone = True
        if gone:
            f[0].close()
            f[0], f[1] = connect(b"GET /skor_kuis/Budi.json HTTP/1.1\r\nHost: x\r\n"), 0
