#!/usr/bin/python3
"""Camera frames of play money, made from the printed sheets, for the camera's tests and benchmarks.

The banknotes come from the PDF that `kenal-rupiah --cetak-uang` writes: its pages are rasterised with
pdftoppm and cut out along the notes' edges, printed again virtually (in colour or in grey, on textured
paper, slightly blurred) and placed into 640x480 frames with a random perspective, rotation, size (20 to
80 % of the frame's width), lighting, noise, motion blur and a hand covering up to a fifth of the note,
over cluttered backgrounds; some frames show no banknote. Everything follows --seed.

  uang_kamera.py set   --pdf uang.pdf --out DIR [--with N] [--without N] [--seed S]
      DIR/NNNNN.png and DIR/labels.csv: file, value (empty without a note), print, width, tilt, cover
  uang_kamera.py video --pdf uang.pdf --out FILE.avi --notes 1000,5000 [--hold S] [--gap S] [--seed S]
      the notes shown one after another, each held for --hold seconds with --gap seconds of no note
"""
import argparse
import csv
import math
import os
import subprocess
import sys
import tempfile

import cv2
import numpy as np

VALUES = [1000, 2000, 5000, 10000, 20000, 50000, 100000]
W, H = 640, 480
FPS = 30


def notes_from_pdf(pdf):
    """One picture (BGR) per value, cut out of the printed sheets in the order they are printed."""
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["pdftoppm", "-r", "150", "-png", pdf, os.path.join(tmp, "p")], check=True)
        pages = sorted(f for f in os.listdir(tmp) if f.endswith(".png"))
        found = []
        for n, page in enumerate(pages):
            img = cv2.imread(os.path.join(tmp, page))
            dark = (cv2.cvtColor(img, cv2.COLOR_BGR2GRAY) < 150).astype(np.uint8)
            contours, _ = cv2.findContours(dark, cv2.RETR_EXTERNAL, cv2.CHAIN_APPROX_SIMPLE)
            for c in contours:
                x, y, w, h = cv2.boundingRect(c)
                if w > img.shape[1] * 0.3 and 1.7 < w / h < 2.3:
                    found.append((n, y // 20, x, img[y:y + h, x:x + w].copy()))
    found.sort(key=lambda f: f[:3])
    if len(found) % len(VALUES) != 0 or not found:
        sys.exit("uang_kamera: found %d banknotes in %s, expected copies of %d" % (len(found), pdf, len(VALUES)))
    copies = len(found) // len(VALUES)
    return {v: found[i * copies][3] for i, v in enumerate(VALUES)}


def printed(note, grey, rng):
    """The note as it comes out of a printer on paper: colour or grey, paper grain, slightly soft."""
    out = note.astype(np.float32)
    if grey:
        g = cv2.cvtColor(note, cv2.COLOR_BGR2GRAY).astype(np.float32)
        out = np.dstack([g, g, g])
    h, w = out.shape[:2]
    texture = cv2.resize(rng.normal(0, 1, (h // 8 + 1, w // 8 + 1)).astype(np.float32), (w, h))
    out += texture[..., None] * rng.uniform(2, 6) + rng.normal(0, 3, out.shape).astype(np.float32)
    out = out * rng.uniform(0.85, 1.0) + rng.uniform(0, 20)
    out = cv2.GaussianBlur(out, (0, 0), rng.uniform(0.3, 1.0))
    return np.clip(out, 0, 255).astype(np.uint8)


class Backgrounds:
    """Clutter: pictures of the game, drawn scenes and noise."""

    def __init__(self, assets, rng):
        self.rng = rng
        self.pictures = []
        folder = os.path.join(assets, "images")
        names = sorted(f for f in os.listdir(folder) if f.endswith(".svg") and not f.startswith("uang_"))
        for name in names[:: max(1, len(names) // 12)][:12]:
            png = subprocess.run(["rsvg-convert", "-w", "320", os.path.join(folder, name)],
                                 capture_output=True).stdout
            pic = cv2.imdecode(np.frombuffer(png, np.uint8), cv2.IMREAD_UNCHANGED)
            if pic is not None and pic.ndim == 3 and pic.shape[2] == 4:
                alpha = pic[..., 3:4].astype(np.float32) / 255
                pic = (pic[..., :3] * alpha + 200 * (1 - alpha)).astype(np.uint8)
            if pic is not None:
                self.pictures.append(pic[..., :3])

    def make(self):
        rng = self.rng
        kind = rng.integers(3)
        bg = np.full((H, W, 3), rng.integers(40, 220, 3), np.uint8)
        if kind == 0 and self.pictures:
            for _ in range(rng.integers(2, 6)):
                pic = self.pictures[rng.integers(len(self.pictures))]
                s = rng.uniform(0.4, 1.5)
                pic = cv2.resize(pic, None, fx=s, fy=s)
                x, y = rng.integers(-100, W - 50), rng.integers(-100, H - 50)
                x0, y0 = max(x, 0), max(y, 0)
                x1, y1 = min(x + pic.shape[1], W), min(y + pic.shape[0], H)
                if x1 > x0 and y1 > y0:
                    bg[y0:y1, x0:x1] = pic[y0 - y:y1 - y, x0 - x:x1 - x]
        elif kind == 1:
            for _ in range(rng.integers(10, 40)):
                colour = tuple(int(c) for c in rng.integers(0, 255, 3))
                p = tuple(int(c) for c in (rng.integers(0, W), rng.integers(0, H)))
                shape = rng.integers(4)
                if shape == 0:
                    cv2.circle(bg, p, int(rng.integers(5, 80)), colour, -1)
                elif shape == 1:
                    cv2.rectangle(bg, p, (p[0] + int(rng.integers(-150, 150)), p[1] + int(rng.integers(-150, 150))),
                                  colour, -1)
                elif shape == 2:
                    cv2.line(bg, p, (int(rng.integers(0, W)), int(rng.integers(0, H))), colour,
                             int(rng.integers(1, 8)))
                else:
                    cv2.putText(bg, str(int(rng.integers(0, 99999))), p, cv2.FONT_HERSHEY_SIMPLEX,
                                float(rng.uniform(0.5, 2.5)), colour, int(rng.integers(1, 4)))
        else:
            noise = rng.normal(128, 50, (H // 16, W // 16, 3)).astype(np.float32)
            bg = np.clip(cv2.resize(noise, (W, H)) + rng.normal(0, 20, (H, W, 3)), 0, 255).astype(np.uint8)
        return bg


def placement(note_shape, rng, width=None, centre=None):
    """Where the note's corners land: size, rotation and tilt (out of the picture's plane)."""
    h, w = note_shape[:2]
    width = width if width is not None else rng.uniform(0.2, 0.8) * W
    tilt = rng.uniform(0, 45)
    axis = rng.uniform(0, math.pi)
    rotation = rng.uniform(-180, 180)
    sx, sy = width / 2, width / 4
    pts = np.array([[-sx, -sy, 0], [sx, -sy, 0], [sx, sy, 0], [-sx, sy, 0]])
    a = np.array([math.cos(axis), math.sin(axis), 0])
    t = math.radians(tilt)
    k = np.array([[0, -a[2], a[1]], [a[2], 0, -a[0]], [-a[1], a[0], 0]])
    r = np.eye(3) + math.sin(t) * k + (1 - math.cos(t)) * k @ k
    rz = math.radians(rotation)
    r = np.array([[math.cos(rz), -math.sin(rz), 0], [math.sin(rz), math.cos(rz), 0], [0, 0, 1]]) @ r
    focal = 700.0
    p3 = pts @ r.T + np.array([0, 0, focal])
    flat = p3[:, :2] * focal / p3[:, 2:3]
    lo, hi = flat.min(0), flat.max(0)
    if centre is None:
        span = np.array([W, H]) - (hi - lo)
        offset = np.array([rng.uniform(0, max(span[0], 1)), rng.uniform(0, max(span[1], 1))]) - lo
    else:
        offset = np.array(centre) - (lo + hi) / 2
    corners = (flat + offset).astype(np.float32)
    src = np.float32([[0, 0], [w, 0], [w, h], [0, h]])
    return cv2.getPerspectiveTransform(src, corners), corners, width, tilt


def put_note(frame, note, m, rng, cover):
    h, w = note.shape[:2]
    warped = cv2.warpPerspective(note, m, (W, H), flags=cv2.INTER_LINEAR)
    mask = cv2.warpPerspective(np.full((h, w), 255, np.uint8), m, (W, H))
    frame[mask > 127] = warped[mask > 127]
    covered = 0.0
    if cover:
        # A hand: a palm and fingers over one end of the note, skin coloured, no more than a fifth of it.
        area = float((mask > 127).sum())
        corners = cv2.perspectiveTransform(np.float32([[[0, h / 2]], [[w, h / 2]]]), m)[:, 0]
        end = corners[rng.integers(2)]
        scale = math.sqrt(area) * rng.uniform(0.12, 0.22)
        hand = np.zeros((H, W), np.uint8)
        cv2.ellipse(hand, (int(end[0]), int(end[1])), (int(scale), int(scale * 1.3)), float(rng.uniform(0, 180)),
                    0, 360, 255, -1)
        for f in range(4):
            angle = rng.uniform(0, 2 * math.pi)
            tip = end + scale * 1.6 * np.array([math.cos(angle), math.sin(angle)])
            cv2.line(hand, (int(end[0]), int(end[1])), (int(tip[0]), int(tip[1])), 255, max(2, int(scale * 0.4)))
        on_note = (hand > 0) & (mask > 127)
        covered = on_note.sum() / max(area, 1)
        if covered > 0.2:
            return 0.0
        skin = np.array([rng.uniform(90, 140), rng.uniform(130, 170), rng.uniform(170, 220)])
        frame[hand > 0] = skin.astype(np.uint8)
    return covered


def camera_look(frame, rng):
    """Light from one side, sensor noise and a little motion blur."""
    f = frame.astype(np.float32)
    gx = np.linspace(-1, 1, W)[None, :] * rng.uniform(-0.3, 0.3)
    gy = np.linspace(-1, 1, H)[:, None] * rng.uniform(-0.3, 0.3)
    f *= (rng.uniform(0.6, 1.3) + gx + gy)[..., None]
    length = int(rng.integers(1, 8))
    if length > 1:
        k = np.zeros((length, length), np.float32)
        angle = rng.uniform(0, math.pi)
        c = (length - 1) / 2
        cv2.line(k, (int(c - c * math.cos(angle)), int(c - c * math.sin(angle))),
                 (int(c + c * math.cos(angle)), int(c + c * math.sin(angle))), 1.0, 1)
        f = cv2.filter2D(f, -1, k / max(k.sum(), 1))
    f += rng.normal(0, rng.uniform(0, 8), f.shape)
    return np.clip(f, 0, 255).astype(np.uint8)


def make_set(args, notes, rng):
    os.makedirs(args.out, exist_ok=True)
    backgrounds = Backgrounds(args.assets, rng)
    with open(os.path.join(args.out, "labels.csv"), "w", newline="") as out:
        table = csv.writer(out)
        table.writerow(["file", "value", "print", "width", "tilt", "cover"])
        for i in range(args.with_note + args.without):
            frame = backgrounds.make()
            row = [""] * 5
            if i < args.with_note:
                value = VALUES[i % len(VALUES)]
                grey = (i // len(VALUES)) % 2 == 1
                note = printed(notes[value], grey, rng)
                m, _, width, tilt = placement(note.shape, rng)
                cover = put_note(frame, note, m, rng, rng.random() < 0.5)
                row = [value, "grey" if grey else "colour", "%.3f" % (width / W), "%.1f" % tilt, "%.3f" % cover]
            name = "%05d.png" % i
            cv2.imwrite(os.path.join(args.out, name), camera_look(frame, rng))
            table.writerow([name] + row)


def make_video(args, notes, rng):
    backgrounds = Backgrounds(args.assets, rng)
    writer = cv2.VideoWriter(args.out, cv2.VideoWriter_fourcc(*"MJPG"), FPS, (W, H))
    if not writer.isOpened():
        sys.exit("uang_kamera: cannot write " + args.out)
    bg = backgrounds.make()

    def frames(seconds, note=None, m=None):
        for _ in range(int(round(seconds * FPS))):
            frame = bg.copy()
            if note is not None:
                jitter = np.float32([[1, 0, rng.uniform(-2, 2)], [0, 1, rng.uniform(-2, 2)], [0, 0, 1]])
                put_note(frame, note, jitter @ m, rng, False)
            writer.write(camera_look(frame, rng))

    frames(args.gap)
    for value in args.notes:
        note = printed(notes[value], args.grey, rng)
        m, _, _, _ = placement(note.shape, rng, width=rng.uniform(0.4, 0.6) * W, centre=(W / 2, H / 2))
        frames(args.hold, note, m)
        frames(args.gap)
    writer.release()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("mode", choices=["set", "video"])
    p.add_argument("--pdf", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--assets", default=os.path.join(here, "..", "assets"))
    p.add_argument("--with", dest="with_note", type=int, default=140)
    p.add_argument("--without", type=int, default=140)
    p.add_argument("--notes", type=lambda s: [int(v) for v in s.split(",")], default=[])
    p.add_argument("--hold", type=float, default=1.5)
    p.add_argument("--gap", type=float, default=1.5)
    p.add_argument("--grey", action="store_true")
    args = p.parse_args()
    rng = np.random.default_rng(args.seed)
    notes = notes_from_pdf(args.pdf)
    if any(v not in notes for v in args.notes):
        sys.exit("uang_kamera: --notes takes values of " + ",".join(map(str, VALUES)))
    (make_set if args.mode == "set" else make_video)(args, notes, rng)


if __name__ == "__main__":
    main()
