#!/usr/bin/env python3
"""REST streams under load, by hand (never a timed test): --listeners stream clients on one table of a
fresh kenal-rupiah-skor, then --writes PUTs of one record, one after the other. For each PUT it takes, for
every listener, the time from sending the PUT to that listener's put event, beside the PUT's own round
trip; and the server's memory (VmRSS, VmHWM) before the listeners and with them.

The listeners are spread over --readers processes, so that reading a thousand sockets in one loop of this
script is not what is measured; --server-cpus and --client-cpus pin the server and this script's
processes to CPUs apart from each other (lists as taskset takes them, "0-6" or "0,2,4"). Each SERVER given
is measured in turn in the same run, with the same load: the first is the baseline.

Usage: bench/server/stream_listeners.py [--listeners 1000] [--writes 50] [--readers 8] [--rounds 1]
           [--server-cpus LIST --client-cpus LIST] SERVER [SERVER ...]
       (e.g. /tmp/main-build/kenal-rupiah-skor build/release/kenal-rupiah-skor)"""
import argparse
import os
import pickle
import resource
import select
import shutil
import socket
import statistics
import subprocess
import tempfile
import time

parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
parser.add_argument("servers", nargs="+", metavar="SERVER")
parser.add_argument("--listeners", type=int, default=1000)
parser.add_argument("--writes", type=int, default=50)
parser.add_argument("--readers", type=int, default=8)
parser.add_argument("--rounds", type=int, default=1, help="times each server is measured, in turn")
parser.add_argument("--server-cpus", default="")
parser.add_argument("--client-cpus", default="")
options = parser.parse_args()

soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


def cpu_list(text):
    cpus = set()
    for part in filter(None, text.split(",")):
        low, _, high = part.partition("-")
        cpus.update(range(int(low), int(high or low) + 1))
    return cpus


if options.client_cpus:
    os.sched_setaffinity(0, cpu_list(options.client_cpus))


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


def read_streams(port, count, to_parent, from_parent):
    """One reader process: count streams; after each of their first puts and after each write n that
    every one of them has seen, a line to the parent; at the end, the time each saw each write."""
    poller = select.epoll()
    clients = {}
    for _ in range(count):
        s = socket.create_connection(("127.0.0.1", port))
        s.sendall(b"GET /skor_kuis.json HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n")
        s.setblocking(False)
        clients[s.fileno()] = [s, b""]
        poller.register(s.fileno(), select.EPOLLIN)
    seen = {}  # (write, fd) -> time
    waiting_first = set(clients)
    next_write = 0
    left = {fd: 0 for fd in clients}  # the next write each stream has yet to see
    poller.register(from_parent, select.EPOLLIN)
    while True:
        for fd, _ in poller.poll(10.0):
            if fd == from_parent:
                os.read(from_parent, 64)
                os.write(to_parent, pickle.dumps(seen))
                os.close(to_parent)
                return
            now = time.perf_counter()
            entry = clients[fd]
            chunk = entry[0].recv(65536)
            if not chunk:
                raise SystemExit("a listener was closed")
            entry[1] += chunk
            if fd in waiting_first:
                if b'"path":"/"' in entry[1]:
                    waiting_first.discard(fd)
                    entry[1] = b""
                    if not waiting_first:
                        os.write(to_parent, b"ready\n")
                continue
            while b'"userScore":%d}' % left[fd] in entry[1]:
                seen[(left[fd], fd)] = now
                left[fd] += 1
            if b'"userScore":%d}' % (left[fd] - 1) in entry[1]:
                entry[1] = b""
            while all(n > next_write for n in left.values()):
                os.write(to_parent, b"%d\n" % next_write)
                next_write += 1


def measure(server_path):
    folder = tempfile.mkdtemp(prefix="kr-stream-bench-")
    pin = (lambda: os.sched_setaffinity(0, cpu_list(options.server_cpus))) if options.server_cpus else None
    server = subprocess.Popen([server_path, "--db", os.path.join(folder, "skor.db"), "--quiet"],
                              stdout=subprocess.PIPE, text=True, preexec_fn=pin)
    base = server.stdout.readline().split()[-1]
    port = int(base.rstrip("/").rsplit(":", 1)[1])
    readers = []
    try:
        before = memory(server.pid)
        share = [options.listeners // options.readers + (i < options.listeners % options.readers)
                 for i in range(options.readers)]
        for count in filter(None, share):
            up_read, up_write = os.pipe()
            down_read, down_write = os.pipe()
            pid = os.fork()
            if pid == 0:
                os.close(up_read)
                os.close(down_write)
                try:
                    read_streams(port, count, up_write, down_read)
                finally:
                    os._exit(0)
            os.close(up_write)
            os.close(down_read)
            readers.append((pid, os.fdopen(up_read, "rb"), down_write))
        for _, lines, _ in readers:
            if lines.readline() != b"ready\n":
                raise SystemExit("a reader did not get its streams' first values")
        with_listeners = memory(server.pid)

        sent = []
        round_trips = []
        for n in range(options.writes):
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
            sent.append(started)
            writer.close()
            for _, lines, _ in readers:
                if lines.readline() != b"%d\n" % n:
                    raise SystemExit("a reader lost a write")
        after = memory(server.pid)
        latencies = []
        beyond = []  # each event's time past its PUT's answer (below 0: it came first)
        for pid, lines, down in readers:
            os.write(down, b"done\n")
            seen = pickle.loads(lines.read())
            os.waitpid(pid, 0)
            for (n, _), at in seen.items():
                latencies.append(at - sent[n])
                beyond.append(at - sent[n] - round_trips[n])
        return round_trips, latencies, beyond, before, with_listeners, after
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)
        for pid, _, _ in readers:
            try:
                os.kill(pid, 15)
                os.waitpid(pid, 0)
            except (ProcessLookupError, ChildProcessError):
                pass


ms = lambda v: "%.1f ms" % (v * 1000)  # noqa: E731
print("listeners %d in %d reader processes, writes %d, server CPUs %s, client CPUs %s" %
      (options.listeners, options.readers, options.writes, options.server_cpus or "any",
       options.client_cpus or "any"))
for round_number in range(options.rounds):
    for server_path in options.servers:
        round_trips, latencies, beyond, before, with_listeners, after = measure(server_path)
        print("%s (round %d)" % (server_path, round_number + 1))
        print("  PUT round trip: median %s, p99 %s" %
              (ms(statistics.median(round_trips)), ms(percentile(round_trips, 99))))
        print("  PUT to each listener's event: median %s, p99 %s, max %s (%d events)" %
              (ms(statistics.median(latencies)), ms(percentile(latencies, 99)), ms(max(latencies)),
               len(latencies)))
        print("  each event past its PUT's answer: median %s, p99 %s" %
              (ms(statistics.median(beyond)), ms(percentile(beyond, 99))))
        print("  server memory: %.1f MB before the listeners, %.1f MB with them, %.1f MB after the writes, "
              "peak %.1f MB" % (before["VmRSS"], with_listeners["VmRSS"], after["VmRSS"], after["VmHWM"]))
