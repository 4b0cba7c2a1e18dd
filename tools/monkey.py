#!/usr/bin/env python3
"""A monkey test: random taps, drags, keys and typing across every scene of the game.

Holds a conversation with the test driver (kenal-rupiah --headless --script -): before each event it asks
for the scene's objects with `dump` and picks among what is really there and active (buttons, touch areas,
sliders, input fields, sprites), so nearly every tap lands on something a child could touch. Now and then it
loads a scene by name, so that every scene is visited, and lets time pass. The events follow from the seed
alone; a game that quits by itself (a "keluar" button) is started again on the same data folder.

A failure (the game crashes, a sanitizer stops it, a command is refused, an answer does not come within
the time limit, the game exits with a status other than 0) prints the seed, the reason, the last commands
and the end of the game's standard error, and writes every command sent to the failed game into a driver
script beside the data folder, to replay with `kenal-rupiah --headless --seed N --script FILE`.

Usage: monkey.py --game build/sanitize/kenal-rupiah [--events 2000] [--seed N] [--keep DIR] [--trace]
"""
import argparse
import collections
import json
import os
import random
import select
import shutil
import subprocess
import sys
import tempfile
import time

KEYS = ["back", "enter", "backspace", "left", "right", "up", "down"] + [str(d) for d in range(10)]
TEXTS = ["Budi", "Ani Lestari", "", " ", "1000", "-5", "Rp 50.000", "ÉÀÇ ñ ß", "Ünïcödé",
         "日本語", "😀🇮🇩", "a" * 200, "x;y_z", "{\"a\":1}", "../..", "%00%ff", "\u202eabc",
         "e\u0301\u0301\u0301", "DROP TABLE skor;--"]
TAP_CONTROLS = ("button", "touch_area", "input_field", "slider", "toggle", "scroll_view")
DRAG_CONTROLS = ("touch_area", "sprite", "slider", "scroll_view", "button")
ANSWER_SECONDS = 120
SCREEN = (1280, 720)


class failure(Exception):
    pass


class game:
    """One run of the game over a pipe; every command answers with one line."""

    def __init__(self, program, seed, data_dir):
        env = dict(os.environ)
        env.pop("KENAL_RUPIAH_SCORE_URL", None)
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        # Leaks that are the libraries' own, as the sanitizer tests suppress them.
        suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "lsan.supp")
        env.setdefault("LSAN_OPTIONS", "suppressions=%s:print_suppressions=0" % os.path.normpath(suppressions))
        self.err = tempfile.TemporaryFile()
        self.sent = []
        self.seed = seed
        self.process = subprocess.Popen(
            [program, "--headless", "--script", "-", "--seed", str(seed), "--data-dir", data_dir],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err, env=env)

    def start(self):
        # A script starts with no scene; a player starts at the first one.
        answer = self.ask("load opening")
        if answer != "ok":
            raise failure("load opening answered %s" % answer)

    def ask(self, command):
        """The answer to a command, or None when the game has ended (the answer to a quit)."""
        self.sent.append(command)
        try:
            self.process.stdin.write((command + "\n").encode())
            self.process.stdin.flush()
        except BrokenPipeError:
            return None
        ready, _, _ = select.select([self.process.stdout], [], [], ANSWER_SECONDS)
        if not ready:
            raise failure("no answer within %d s to: %s" % (ANSWER_SECONDS, command))
        line = self.process.stdout.readline()
        return line.decode(errors="replace").rstrip("\n") if line else None

    def finish(self):
        """Closes the script and gives the exit status."""
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        try:
            return self.process.wait(timeout=ANSWER_SECONDS)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise failure("the game did not end within %d s of its script" % ANSWER_SECONDS)

    def stderr_tail(self, lines=30):
        self.err.seek(0)
        return b"\n".join(self.err.read().splitlines()[-lines:]).decode(errors="replace")


def walk(nodes, path, active, out):
    """Every object of a dump that a driver path reaches, with its path and whether it is active in the
    hierarchy. A path names the first child of each name, so later namesakes and what lies below them are
    out of reach."""
    seen = set()
    for node in nodes:
        name = node.get("name", "")
        usable = name and "/" not in name and name[0] not in "#@" and name == name.strip() and name not in seen
        seen.add(name)
        if not usable:
            continue
        full = path + "/" + name if path else name
        here = active and node.get("active", False)
        out.append((full, here, node.get("controls", {})))
        walk(node.get("children", []), full, here, out)


def objects_of(dump):
    out = []
    walk(dump.get("children", []), "", True, out)
    return [(p, c) for p, a, c in out if a]


def scene_names(program):
    folder = os.path.join(os.path.dirname(os.path.abspath(program)), "scenes")
    return sorted(f[:-5] for f in os.listdir(folder) if f.endswith(".json"))


def next_event(rng, objects, scenes, unvisited):
    """The commands of one event, chosen from the objects active now."""
    def having(kinds):
        return [p for p, c in objects if any(k in c for k in kinds)]

    taps, drags = having(TAP_CONTROLS), having(DRAG_CONTROLS)
    # `type` takes the path as one word.
    fields = [p for p in having(("input_field",)) if " " not in p]
    roll = rng.random()
    if unvisited and roll < 0.03 or roll < 0.01:
        scene = unvisited.pop() if unvisited else rng.choice(scenes)
        return ["load " + scene]
    if roll < 0.55 and taps:
        return ["tap " + rng.choice(taps)]
    if roll < 0.70 and drags:
        moves = ["pointer %d %d" % (rng.randrange(SCREEN[0]), rng.randrange(SCREEN[1]))
                 for _ in range(rng.randint(1, 5))]
        return ["press " + rng.choice(drags)] + moves + ["release"]
    if roll < 0.78 and fields:
        return ["type %s %s" % (rng.choice(fields), rng.choice(TEXTS))]
    if roll < 0.86:
        return ["key " + rng.choice(KEYS)]
    if roll < 0.90:
        return ["tap " + rng.choice([p for p, _ in objects])] if objects else ["frames 1"]
    if roll < 0.95:
        return ["pointer %d %d" % (rng.randrange(SCREEN[0]), rng.randrange(SCREEN[1]))]
    return ["wait %.2f" % rng.choice([0.1, 0.5, 1.0, 2.5, 6.0])]


def run(args):
    rng = random.Random(args.seed)
    scenes = scene_names(args.game)
    unvisited = scenes[:]
    rng.shuffle(unvisited)
    data_dir = args.keep or tempfile.mkdtemp(prefix="kr-monkey-")
    os.makedirs(data_dir, exist_ok=True)
    recent = collections.deque(maxlen=25)
    runs = 1
    current = game(args.game, args.seed, data_dir)
    visited = set()
    started = time.monotonic()

    def fail(reason):
        script = os.path.join(data_dir, "monkey-%d.krs" % args.seed)
        with open(script, "w") as f:
            f.write("\n".join(current.sent) + "\n")
        print("monkey: FAILED with seed %d after %d events (game run %d): %s" % (args.seed, event, runs, reason))
        print("monkey: the last commands:")
        for c in recent:
            print("    " + c)
        print("monkey: the end of the game's standard error:")
        print(current.stderr_tail())
        print("monkey: every command of that run is in %s; to replay it:" % script)
        print("    %s --headless --seed %d --script %s" % (args.game, current.seed, script))
        return 1

    event = 0
    try:
        current.start()
        while event < args.events:
            dump_answer = current.ask("dump")
            if dump_answer is None:
                status = current.finish()
                if status != 0:
                    return fail("the game ended with status %d" % status)
                # The game quit by itself (a quit button, the back key at the start): start it again.
                runs += 1
                current = game(args.game, args.seed + runs, data_dir)
                current.start()
                continue
            try:
                dump = json.loads(dump_answer)
            except ValueError:
                return fail("dump answered no JSON: " + dump_answer[:200])
            visited.add(dump.get("name", ""))
            event += 1
            for command in next_event(rng, objects_of(dump), scenes, unvisited):
                recent.append(command)
                answer = current.ask(command)
                if args.trace:
                    print("%s -> %s" % (command, answer))
                if answer is None:
                    break
                if answer != "ok":
                    return fail("%s answered %s" % (command, answer[:200]))
        status = current.finish()
        if status != 0:
            return fail("the game ended with status %d" % status)
    except failure as e:
        current.process.kill()
        return fail(str(e))
    if not args.keep:
        shutil.rmtree(data_dir, ignore_errors=True)
    missed = sorted(set(scenes) - visited)
    print("monkey: %d events with seed %d in %.0f s, %d game runs, scenes visited: %d of %d%s" %
          (event, args.seed, time.monotonic() - started, runs, len(set(scenes) & visited), len(scenes),
           (" (missed: %s)" % ", ".join(missed)) if missed else ""))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True, help="the kenal-rupiah program (the sanitizer build)")
    parser.add_argument("--events", type=int, default=2000, help="how many events (default 2000)")
    parser.add_argument("--seed", type=int, default=None, help="seed of the events (default: random)")
    parser.add_argument("--keep", help="data folder to use and keep (default: a fresh temporary one)")
    parser.add_argument("--trace", action="store_true", help="print every command and its answer")
    args = parser.parse_args()
    if not os.access(args.game, os.X_OK):
        print("monkey: no program at %s (build it first: cmake --build --preset sanitize)" % args.game,
              file=sys.stderr)
        sys.exit(2)
    if args.seed is None:
        args.seed = random.SystemRandom().randrange(1, 2**31)
    sys.exit(run(args))


if __name__ == "__main__":
    main()
