#!/usr/bin/python3
"""The shopping game paid through the camera: a generated video of printed play money stands in for it.

  kamera_test.py GAME WORK_FOLDER

- a bill played to "Benar" by its banknotes passing before the camera one after another, with moments of
  no banknote between them: the amount paid grows by each one exactly once;
- one banknote held in view for 5 seconds is paid once;
- without a camera the tray still pays and the camera view says "Kamera tidak ditemukan" until a banknote
  from the tray shows there;
- a family's photo of a banknote that cannot be read is passed over with one log line naming it;
- a device that is no camera (/dev/null answers no V4L2 call) is no camera, said on screen and in one log
  line naming the call that failed;
- a camera plugged in while playing is picked up: the video is not there when the scene opens, then
  appears, pays its banknote, and the message shows again once it has ended.
"""
import os
import select
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "..", "..", "..", "tools", "uang_kamera.py")
SEED = 6
# A bound on waiting for the game, so that a broken run fails instead of hanging; never a measurement.
PATIENCE = 120


class game:
    def __init__(self, program, data_dir, camera):
        self.err = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            [program, "--headless", "--script", "-", "--seed", str(SEED), "--data-dir", data_dir, "--camera", camera],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))

    def ask(self, command):
        self.process.stdin.write((command + "\n").encode())
        self.process.stdin.flush()
        ready, _, _ = select.select([self.process.stdout], [], [], 60)
        if not ready:
            sys.exit("no answer to: " + command)
        return self.process.stdout.readline().decode().rstrip("\n")

    def open_shop(self):
        """The shopping scene; a first visit shows how to play, and the child starts from there."""
        self.ask("load ar_blanja")
        if self.ask("active Layar/cara_bermain") == "true":
            self.ask("tap Layar/cara_bermain/panel/mulai")

    def paid(self):
        return int("".join(c for c in self.ask("text Layar/blanja/papan_uang/uang") if c.isdigit()) or 0)

    def camera_gone(self):
        return self.ask("active Layar/AR_Camera/pesan_kamera") == "true"

    def finish(self):
        """Ends the game; the lines of its log."""
        self.process.stdin.close()
        status = self.process.wait(timeout=60)
        self.err.seek(0)
        log = self.err.read().decode(errors="replace").splitlines()
        if status != 0:
            sys.exit("the game failed:\n" + "\n".join(log[-20:]))
        return log


def check(condition, what):
    if not condition:
        sys.exit("FAILED: " + what)
    print("ok: " + what)


def wait_for(g, condition, what):
    """Runs the game's frames, roughly in step with the real clock the camera looks on, until the
    condition holds."""
    started = time.monotonic()
    while not condition():
        if time.monotonic() - started > PATIENCE:
            sys.exit("FAILED: " + what)
        g.ask("frames 3")
        time.sleep(0.05)
    print("ok: " + what)


def notes_for(total):
    """The banknotes of the amount, largest first, with the largest broken into smaller ones while there
    are fewer than three: the same value then comes twice, each time after a pause."""
    def greedy(amount, below):
        notes = []
        for v in (100000, 50000, 20000, 10000, 5000, 2000, 1000):
            while v < below and amount >= v:
                notes.append(v)
                amount -= v
        return notes
    notes = greedy(total, 200000)
    while len(notes) < 3 and notes[0] > 1000:
        notes = greedy(notes[0], notes[0]) + notes[1:]
    return notes


def watch(g):
    """Runs the game beside the camera until the video has ended; the amounts paid, in the order seen."""
    amounts = [g.paid()]
    started = time.monotonic()
    while not g.camera_gone():
        if time.monotonic() - started > PATIENCE:
            sys.exit("the camera's video never ended")
        g.ask("frames 3")
        time.sleep(0.05)  # the game's virtual clock keeps roughly in step with the video's real one
        if g.paid() != amounts[-1]:
            amounts.append(g.paid())
    # The amount shows half a second after the last banknote.
    g.ask("wait 0.6")
    if g.paid() != amounts[-1]:
        amounts.append(g.paid())
    return amounts


def video(work, name, notes, hold, gap):
    out = os.path.join(work, name + ".avi")
    subprocess.run([GENERATOR, "video", "--pdf", os.path.join(work, "uang.pdf"), "--out", out,
                    "--notes", ",".join(map(str, notes)), "--hold", str(hold), "--gap", str(gap), "--seed", "4"],
                   check=True)
    return out


def main():
    program, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    subprocess.run([program, "--cetak-uang", os.path.join(work, "uang.pdf")], check=True)

    # The bill the seed gives, read once without a camera.
    g = game(program, os.path.join(work, "bill"), "none")
    g.open_shop()
    total = int("".join(c for c in g.ask("get Layar/blanja ar_blanja kunci_jawaban") if c.isdigit()))
    g.finish()
    notes = notes_for(total)

    g = game(program, os.path.join(work, "pay"), video(work, "bayar", notes, 2.0, 1.2))
    g.open_shop()
    amounts = watch(g)
    expected = [sum(notes[:i]) for i in range(len(notes) + 1)]
    check(amounts == expected, "paid %s grew by each banknote of %s once (%s)" % (amounts, notes, expected))
    g.ask("tap Layar/blanja/bayar")
    check(g.ask("active Layar/blanja/feed_benar") == "true", "the bill of %d is judged Benar" % total)
    g.finish()

    g = game(program, os.path.join(work, "hold"), video(work, "tahan", [5000], 5.0, 1.0))
    g.open_shop()
    amounts = watch(g)
    check(amounts == [0, 5000], "a banknote held for 5 s is paid once (%s)" % amounts)
    g.finish()

    photos = os.path.join(work, "none", "uang", "1000")
    os.makedirs(photos, exist_ok=True)
    broken = os.path.join(photos, "rusak.jpg")
    with open(broken, "wb") as f:
        f.write(b"\xff\xd8 not a photo")
    g = game(program, os.path.join(work, "none"), os.path.join(work, "no-such-camera.avi"))
    g.open_shop()
    g.ask("frames 30")
    started = time.monotonic()
    while not g.camera_gone() and time.monotonic() - started < PATIENCE:
        g.ask("frames 3")
    check(g.ask("text Layar/AR_Camera/pesan_kamera") == '"Kamera tidak ditemukan"', "no camera is said")
    g.ask("tap Layar/blanja/baki/uang_2000")
    g.ask("wait 0.6")
    check(g.paid() == 2000, "the tray still pays without a camera")
    check(g.ask("active Layar/AR_Camera/uang") == "true" and not g.camera_gone(),
          "the tray's banknote fills the camera view without the message half hidden behind it")
    log = g.finish()
    check(len([line for line in log if broken in line]) == 1, "the broken photo is named in one log line")

    g = game(program, os.path.join(work, "null"), "/dev/null")
    g.open_shop()
    wait_for(g, g.camera_gone, "a device that is no camera is said")
    g.ask("tap Layar/blanja/baki/uang_5000")
    g.ask("wait 0.6")
    check(g.paid() == 5000, "the tray pays beside a device that is no camera")
    log = [line for line in g.finish() if "VIDIOC_QUERYCAP failed on /dev/null" in line]
    check(len(log) == 1, "one log line names the call that failed (%s)" % log)

    plugged = video(work, "colok", [10000], 2.0, 1.0)
    later = os.path.join(work, "nanti.avi")
    if os.path.exists(later):
        os.remove(later)
    g = game(program, os.path.join(work, "plug"), later)
    g.open_shop()
    # The tray is left alone here: its banknote would fill the camera view and hide the message.
    wait_for(g, g.camera_gone, "the missing camera is said")
    # The whole file appears at once, as a camera does when it is plugged in.
    os.replace(plugged, later)
    wait_for(g, lambda: not g.camera_gone(), "the camera plugged in is picked up")
    amounts = watch(g)
    check(amounts == [0, 10000], "the camera plugged in pays its banknote once (%s)" % amounts)
    check(g.ask("text Layar/AR_Camera/pesan_kamera") == '"Kamera tidak ditemukan"', "its end is said again")
    g.finish()


if __name__ == "__main__":
    main()
