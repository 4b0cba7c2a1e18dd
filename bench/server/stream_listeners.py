#!/usr/bin/env python3
"""REST streams under load, by hand (never a timed test): LISTENERS stream clients on one table of a fresh
kenal-rupiah-skor, then WRITES PUTs of one record, one after the other. For each PUT it takes, for every
listener, the time from sending the PUT to that listener's put event, beside the PUT's own round trip (the
baseline, in the same run); and the server's memory (VmRSS, VmHWM) before the listeners and with them.

Usage: bench/server/stream_listeners.py SERVER [LISTENERS] [WRITES]
       (e.g. build/release/kenal-rupiah-skor 1000 50)"""
import os
import resource
import select
import socket
import statistics
import subprocess
import sys
import tempfile
import time

server_path = sys.argv[1]
listeners = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
writes = int(sys.argv[3]) if len(sys.argv) > 3 else 50

soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


def memory(pid):
    fields = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            name, _, value = line.partition(":")
            if name in ("VmRSS", "VmHWM"):
                fields[name] = int(value.split()[0]) / 1024.0
    return fields


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100.0 * (len(ordered) - 1))))]


folder = tempfile.mkdtemp(prefix="kr-stream-bench-")
server = subprocess.Popen([server_path, "--db", os.path.join(folder, "skor.db"), "--quiet"],
                          stdout=subprocess.PIPE, text=True)
base = server.stdout.readline().split()[-1]
port = int(base.rstrip("/").rsplit(":", 1)[1])
try:
    before = memory(server.pid)
    poller = select.epoll()
    clients = {}
    for i in range(listeners):
        s = socket.create_connection(("127.0.0.1", port))
        s.sendall(b"GET /skor_kuis.json HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n")
        s.setblocking(False)
        clients[s.fileno()] = [s, b""]
        poller.register(s.fileno(), select.EPOLLIN)

    def wait_all(marker, started):
        """Reads until every listener has the marker; the time each one got it, from started."""
        seen = {}
        while len(seen) < len(clients):
            for fd, _ in poller.poll(10.0):
                entry = clients[fd]
                chunk = entry[0].recv(65536)
                if not chunk:
                    raise SystemExit("a listener was closed")
                entry[1] += chunk
                if fd not in seen and marker in entry[1]:
                    seen[fd] = time.perf_counter() - started
                    entry[1] = b""
        return seen

    wait_all(b'"path":"/"', time.perf_counter())
    with_listeners = memory(server.pid)

    latencies = []
    # Each event's time past its PUT's answer (below 0: it came first).
    beyond = []
    round_trips = []
    for n in range(writes):
        body = ('{"userName":"Budi","userScore":%d}' % n).encode()
        request = (b"PUT /skor_kuis/Budi.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                   b"Content-Length: %d\r\n\r\n" % len(body)) + body
        writer = socket.create_connection(("127.0.0.1", port))
        started = time.perf_counter()
        writer.sendall(request)
        answer = b""
        while b"\r\n\r\n" not in answer:
            answer += writer.recv(4096)
        round_trips.append(time.perf_counter() - started)
        writer.close()
        seen = wait_all(b'"userScore":%d}' % n, started).values()
        latencies.extend(seen)
        beyond.extend(v - round_trips[-1] for v in seen)
    after = memory(server.pid)

    ms = lambda v: "%.1f ms" % (v * 1000)  # noqa: E731
    print("listeners %d, writes %d" % (listeners, writes))
    print("PUT round trip (baseline): median %s, p99 %s" %
          (ms(statistics.median(round_trips)), ms(percentile(round_trips, 99))))
    print("PUT to each listener's event: median %s, p99 %s, max %s (%d events)" %
          (ms(statistics.median(latencies)), ms(percentile(latencies, 99)), ms(max(latencies)), len(latencies)))
    print("each event past its PUT's answer: median %s, p99 %s" %
          (ms(statistics.median(beyond)), ms(percentile(beyond, 99))))
    print("server memory: %.1f MB before the listeners, %.1f MB with them, %.1f MB after the writes, peak %.1f MB"
          % (before["VmRSS"], with_listeners["VmRSS"], after["VmRSS"], after["VmHWM"]))
finally:
    server.terminate()
    server.wait()
