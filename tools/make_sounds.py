#!/usr/bin/env python3
"""Synthesises every sound of Kenal Rupiah into assets/sounds/ as Ogg Vorbis.

Uses the Python standard library and oggenc (Debian's vorbis-tools, which scripts/setup installs):

    python3 tools/make_sounds.py            # writes into assets/sounds/ next to this folder
    python3 tools/make_sounds.py OUT_DIR    # writes somewhere else

Every sound is made as 16-bit mono PCM at 22050 Hz and encoded to Ogg Vorbis at quality 4. Effects are normalised to a peak of -3 dBFS; the background
music to -9 dBFS and a lower loudness, so that effects stay clear over it. The output is the same on every
run: the random parts use fixed seeds, and every Ogg stream has the same serial number.
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
TAU = 2.0 * math.pi
NYQUIST_SAFE = 0.45 * RATE

EFFECT_PEAK_DB = -3.0
MUSIC_PEAK_DB = -9.0


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def add(buf, samples, start_s, gain=1.0, wrap=False):
    """Mixes samples into buf from start_s on; with wrap, what runs past the end continues at the start."""
    i0 = int(round(start_s * RATE))
    n = len(buf)
    for k, v in enumerate(samples):
        i = i0 + k
        if i >= n:
            if not wrap:
                break
            i %= n
        buf[i] += v * gain


def envelope(n, attack_s, decay_tau_s, release_s=0.01):
    """Short linear attack, exponential decay, short linear release at the very end (no clicks)."""
    a = max(1, int(attack_s * RATE))
    r = max(1, int(release_s * RATE))
    out = []
    for i in range(n):
        t = i / RATE
        e = math.exp(-t / decay_tau_s) if decay_tau_s > 0 else 1.0
        if i < a:
            e *= i / a
        if i > n - r:
            e *= (n - i) / r
        out.append(e)
    return out


def tone(freq, seconds, partials=((1, 1.0),), attack=0.005, decay=0.3, glide_to=None, vibrato=0.0):
    """A sum of sine partials with an envelope; glide_to bends the pitch linearly over the note."""
    n = int(seconds * RATE)
    env = envelope(n, attack, decay)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq + (glide_to - freq) * (i / n)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * 5.5 * t)
        phase += TAU * f / RATE
        v = 0.0
        for mult, amp in partials:
            if mult * f < NYQUIST_SAFE:  # a partial above this would fold back as a false tone
                v += amp * math.sin(phase * mult)
        out.append(v * env[i])
    return out


def noise(seconds, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def band_pass(samples, centre_start, centre_end=None, q=0.5):
    """Chamberlin state-variable filter; the centre frequency may sweep linearly across the sound."""
    centre_end = centre_start if centre_end is None else centre_end
    low = band = 0.0
    out = []
    n = max(1, len(samples))
    for i, x in enumerate(samples):
        fc = centre_start + (centre_end - centre_start) * (i / n)
        f = 2.0 * math.sin(math.pi * min(fc, RATE / 6) / RATE)
        low += f * band
        high = x - low - q * band
        band += f * high
        out.append(band)
    return out


def shaped(samples, attack, decay, release=0.01):
    env = envelope(len(samples), attack, decay, release)
    return [s * e for s, e in zip(samples, env)]


def normalise(buf, peak_db):
    mean = sum(buf) / max(1, len(buf))
    buf = [v - mean for v in buf]
    peak = max(abs(v) for v in buf) or 1.0
    g = (10 ** (peak_db / 20.0)) / peak
    return [v * g for v in buf]


def write_wav(path, buf):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for v in buf:
            frames += struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
        w.writeframes(bytes(frames))


def write_ogg(path, buf):
    """Encodes the sound to Ogg Vorbis through a WAV file that is removed afterwards."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        write_wav(wav, buf)
        subprocess.run(["oggenc", "--quiet", "--quality", "4", "--serial", "1", "--output", path, wav], check=True)


def note_hz(name):
    """'C5' -> Hz, with A4 = 440."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    return 440.0 * 2 ** ((steps[name[0]] + 12 * (int(name[1:]) - 4)) / 12.0)


BELL = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.06))
MARIMBA = ((1, 1.0), (4, 0.18), (10, 0.03))


# ---- effects ---------------------------------------------------------------------------------------------

def tik():
    buf = silence(0.08)
    add(buf, tone(1900, 0.06, ((1, 1.0), (2.7, 0.3)), attack=0.001, decay=0.012), 0)
    add(buf, shaped(band_pass(noise(0.02, 1), 3000, q=0.8), 0.0005, 0.004), 0, 0.5)
    return buf


def benar():
    buf = silence(0.95)
    for k, (name, length) in enumerate((("C5", 0.2), ("E5", 0.2), ("G5", 0.2), ("C6", 0.6))):
        add(buf, tone(note_hz(name), length, BELL, attack=0.004, decay=0.15 if length < 0.5 else 0.3), k * 0.1)
    add(buf, tone(note_hz("E6"), 0.5, BELL, attack=0.004, decay=0.25), 0.3, 0.35)
    return buf


def salah():
    # two soft, rounded notes stepping down: a gentle "uh-oh", not a buzzer
    buf = silence(0.75)
    soft = ((1, 1.0), (2, 0.15), (3, 0.05))
    add(buf, tone(note_hz("E4"), 0.28, soft, attack=0.03, decay=0.25, glide_to=note_hz("E4") * 0.98), 0)
    add(buf, tone(note_hz("C4"), 0.45, soft, attack=0.03, decay=0.3, glide_to=note_hz("C4") * 0.96, vibrato=0.01), 0.24)
    return buf


def bintang():
    buf = silence(0.8)
    rnd = random.Random(7)
    pent = ["C", "D", "E", "G", "A"]
    for k in range(10):
        name = pent[rnd.randrange(5)] + str(6 + (k % 3 == 2))
        add(buf, tone(note_hz(name), 0.3, ((1, 1.0), (2, 0.2)), attack=0.002, decay=0.07), k * 0.045, 1.0 - k * 0.06)
    add(buf, shaped(band_pass(noise(0.5, 2), 7000, q=0.3), 0.05, 0.15), 0, 0.12)
    return buf


def klik():
    # a round "pop": a quick upward sweep
    buf = silence(0.06)
    add(buf, tone(500, 0.04, ((1, 1.0), (2, 0.2)), attack=0.001, decay=0.01, glide_to=1100), 0)
    return buf


def drag():
    # soft paper swish: band-passed noise that swells and fades
    s = band_pass(noise(0.28, 3), 2500, 4500, q=0.9)
    s = shaped(s, 0.09, 0.08, 0.05)
    buf = silence(0.3)
    add(buf, s, 0)
    return buf


def mendarat():
    # a soft thump as the note lands, and a little chime that says "it fits"
    buf = silence(0.6)
    add(buf, tone(160, 0.16, ((1, 1.0),), attack=0.002, decay=0.05, glide_to=70), 0)
    add(buf, shaped(band_pass(noise(0.06, 4), 900, q=1.0), 0.001, 0.015), 0, 0.4)
    add(buf, tone(note_hz("G6"), 0.4, BELL, attack=0.003, decay=0.12), 0.05, 0.45)
    add(buf, tone(note_hz("C7"), 0.4, BELL, attack=0.003, decay=0.14), 0.11, 0.35)
    return buf


def balik():
    # whoosh that falls away, as the note glides back
    s = band_pass(noise(0.42, 5), 3500, 500, q=0.6)
    s = [v * math.sin(math.pi * i / len(s)) ** 1.5 for i, v in enumerate(s)]
    buf = silence(0.45)
    add(buf, s, 0)
    add(buf, tone(900, 0.3, ((1, 1.0),), attack=0.03, decay=0.15, glide_to=450), 0.05, 0.12)
    return buf


def ambil():
    # a quick paper flick and a small rising blip
    buf = silence(0.2)
    add(buf, shaped(band_pass(noise(0.07, 6), 4000, q=0.9), 0.003, 0.02), 0, 1.0)
    add(buf, tone(650, 0.12, ((1, 1.0), (2, 0.2)), attack=0.003, decay=0.04, glide_to=1300), 0.02, 0.35)
    return buf


def uang_masuk():
    # "cha": a short metallic rattle; "ching": two bright bell strikes
    buf = silence(1.1)
    add(buf, shaped(band_pass(noise(0.08, 8), 5000, q=0.4), 0.001, 0.02), 0, 0.8)
    add(buf, shaped(band_pass(noise(0.05, 9), 1800, q=0.3), 0.001, 0.012), 0.01, 0.4)
    ring = ((1, 1.0), (2.76, 0.45), (5.4, 0.2), (8.9, 0.08))
    add(buf, tone(2093, 0.6, ring, attack=0.001, decay=0.12), 0.09, 0.6)
    add(buf, tone(2637, 0.9, ring, attack=0.001, decay=0.25), 0.17, 0.8)
    add(buf, tone(3136, 0.8, ring, attack=0.001, decay=0.2), 0.19, 0.35)
    return buf


# ---- background music ------------------------------------------------------------------------------------

BEAT = 0.4          # 150 beats a minute; 0.4 s is a whole number of samples (8820)
BARS = 16           # 16 bars of four beats: 25.6 s

# one chord per bar, repeating; every note is in the C major pentatonic scale (C D E G A)
CHORDS = [
    ("C2", "G2", ("C4", "E4", "G4")),
    ("A1", "E2", ("A3", "C4", "E4")),
    ("D2", "A2", ("D4", "G4", "A4")),
    ("G1", "D2", ("G3", "D4", "A4")),
]

# (note or None for a rest, length in beats); four beats a bar
MELODY = [
    [("E5", 1), ("G5", 1), ("A5", 1), ("G5", 1)],
    [("E5", 1), ("C5", 1), ("D5", 2)],
    [("E5", 0.5), ("E5", 0.5), ("G5", 1), ("A5", 1), ("C6", 1)],
    [("A5", 1), ("G5", 1), ("D5", 1), (None, 1)],
    [("E5", 1), ("G5", 1), ("A5", 1), ("G5", 1)],
    [("E5", 1), ("C5", 1), ("A4", 2)],
    [("D5", 0.5), ("E5", 0.5), ("G5", 1), ("E5", 1), ("D5", 1)],
    [("C5", 3), (None, 1)],
    [("G5", 0.5), ("A5", 0.5), ("C6", 1), ("A5", 1), ("G5", 1)],
    [("A5", 1), ("G5", 1), ("E5", 2)],
    [("D5", 1), ("E5", 1), ("G5", 1), ("A5", 1)],
    [("G5", 2), ("D5", 1), ("E5", 1)],
    [("E5", 1), ("G5", 1), ("A5", 1), ("G5", 1)],
    [("C6", 1), ("A5", 1), ("G5", 2)],
    [("E5", 0.5), ("D5", 0.5), ("E5", 1), ("G5", 1), ("D5", 1)],
    [("C5", 2), (None, 2)],
]


def musik_latar():
    total = BARS * 4 * BEAT
    buf = silence(total)
    bar_s = 4 * BEAT
    # Tails that run past the end are wrapped to the start, so the loop point is seamless.
    for bar in range(BARS):
        t0 = bar * bar_s
        root, fifth, chord = CHORDS[bar % 4]
        # bass: root on beat 1, fifth on beat 3, a short root on the "and" of beat 4
        add(buf, tone(note_hz(root), 1.6, ((1, 1.0), (2, 0.35), (3, 0.1)), attack=0.01, decay=0.45), t0, 0.55, True)
        add(buf, tone(note_hz(fifth), 1.2, ((1, 1.0), (2, 0.35), (3, 0.1)), attack=0.01, decay=0.4), t0 + 2 * BEAT, 0.45, True)
        add(buf, tone(note_hz(root), 0.4, ((1, 1.0), (2, 0.35)), attack=0.01, decay=0.12), t0 + 3.5 * BEAT, 0.35, True)
        # soft off-beat chord plucks, like a ukulele
        for beat in (1, 3):
            for k, name in enumerate(chord):
                add(buf, tone(note_hz(name), 0.5, ((1, 1.0), (2, 0.25), (3, 0.08)), attack=0.004, decay=0.12),
                    t0 + beat * BEAT + k * 0.012, 0.12, True)
        # melody
        t = t0
        for name, beats in MELODY[bar]:
            if name:
                add(buf, tone(note_hz(name), beats * BEAT + 0.35, MARIMBA, attack=0.004, decay=0.22 + 0.08 * beats),
                    t, 0.42, True)
            t += beats * BEAT
        # percussion: soft kick on 1 and 3, a rim tick on 2 and 4, a quiet shaker on every eighth
        for beat in (0, 2):
            add(buf, tone(110, 0.18, ((1, 1.0),), attack=0.002, decay=0.06, glide_to=45), t0 + beat * BEAT, 0.5, True)
        for beat in (1, 3):
            add(buf, shaped(band_pass(noise(0.05, 100 + bar * 4 + beat), 1800, q=0.5), 0.001, 0.012),
                t0 + beat * BEAT, 0.22, True)
        for eighth in range(8):
            accent = 0.07 if eighth % 2 else 0.04
            add(buf, shaped(band_pass(noise(0.05, 200 + bar * 8 + eighth), 6500, q=0.7), 0.004, 0.015),
                t0 + eighth * BEAT / 2, accent, True)
    return buf


EFFECTS = {
    "tik.ogg": tik,
    "benar.ogg": benar,
    "salah.ogg": salah,
    "bintang.ogg": bintang,
    "klik.ogg": klik,
    "drag.ogg": drag,
    "mendarat.ogg": mendarat,
    "balik.ogg": balik,
    "ambil.ogg": ambil,
    "uang_masuk.ogg": uang_masuk,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in EFFECTS.items():
        write_ogg(os.path.join(out, name), normalise(make(), EFFECT_PEAK_DB))
        print("make_sounds: wrote", name)
    write_ogg(os.path.join(out, "musik_latar.ogg"), normalise(musik_latar(), MUSIC_PEAK_DB))
    print("make_sounds: wrote musik_latar.ogg")


if __name__ == "__main__":
    main()
