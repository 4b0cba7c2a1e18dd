#!/usr/bin/env python3
"""Makes the learning video assets/video/kenal_rupiah.mp4 from the game's own pictures.

Each slide is drawn from the SVGs of assets/images (rasterised with rsvg-convert), with its title, a
caption and the values on the money written in the game's font; an Indonesian voice (espeak-ng, voice
"id") reads the slide's narration, and ffmpeg puts slides and voice together:

    python3 tools/make_video.py             # writes assets/video/kenal_rupiah.mp4 next to this folder
    python3 tools/make_video.py OUT.mp4     # writes somewhere else

Needs ffmpeg (with libx264 and drawtext), espeak-ng, sox and rsvg-convert (librsvg2-bin), and the Andika
font (fonts-sil-andika). The narration says amounts as words ("lima ribu rupiah"); the pictures show
them as digits, as on the money itself.
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
IMAGES = os.path.join(ROOT, "assets", "images")
DEFAULT_OUT = os.path.join(ROOT, "assets", "video", "kenal_rupiah.mp4")

WIDTH, HEIGHT = 960, 540
FPS = 25
# A keyframe every four seconds: a seek decodes at most that far (a few hundredths of a second), and the
# still slides stay small.
GOP = 100
FONT = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf"
FONT_BOLD = "/usr/share/fonts/truetype/andika/Andika-Bold.ttf"
INK = "0x3b2f3f"
# Silence before and after each slide's narration, in seconds.
LEAD_IN = 0.5
TAIL = 1.0
VOICE = ["espeak-ng", "-v", "id", "-s", "145", "-p", "55"]

TOOLS = {
    "ffmpeg": "ffmpeg",
    "ffprobe": "ffmpeg",
    "espeak-ng": "espeak-ng",
    "sox": "sox",
    "rsvg-convert": "librsvg2-bin",
}

# The panel in the middle of every slide, where the pictures go.
PANEL = (70, 78, 820, 370)


def note(value, cx, cy, w):
    return {"file": "uang_%d" % value, "cx": cx, "cy": cy, "w": w, "label": value}


def coin(value, cx, cy, w):
    # Rp1.000 is both a note and a coin; its coin has a picture of its own.
    name = "uang_1000_logam" if value == 1000 else "uang_%d" % value
    return {"file": name, "cx": cx, "cy": cy, "w": w, "label": value, "coin": True}


def picture(name, cx, cy, w):
    return {"file": name, "cx": cx, "cy": cy, "w": w}


SLIDES = [
    {
        "title": "Kenal Rupiah",
        "caption": "Ayo kenal Rupiah, uang kita!",
        "say": "Halo, teman-teman! Ayo kita kenal Rupiah, uang negara kita.",
        "pictures": [picture("tokoh1_benar", 230, 270, 170), picture("logo", 480, 255, 230),
                     picture("tokoh2_benar", 730, 270, 170)],
    },
    {
        "title": "Apa Itu Uang?",
        "caption": "Uang adalah alat untuk membayar.",
        "say": "Uang adalah alat untuk membayar. Dengan uang, kita bisa membeli makanan, buku, "
               "dan barang lain yang kita perlukan.",
        "pictures": [picture("keranjang", 220, 260, 190), note(10000, 480, 260, 280),
                     picture("barang_16_buku_tulis", 740, 260, 170)],
    },
    {
        "title": "Rupiah, Uang Kita",
        "caption": "Uang Indonesia bernama Rupiah, lambangnya Rp.",
        "say": "Uang negara Indonesia bernama Rupiah. Lambangnya adalah er pe. "
               "Uang Rupiah dikeluarkan Bank Indonesia.",
        "pictures": [picture("logo", 260, 260, 200), note(100000, 590, 260, 380)],
    },
    {
        "title": "Uang Logam",
        "caption": "Uang logam: Rp100, Rp200, Rp500, dan Rp1.000.",
        "say": "Ini uang logam. Bentuknya bulat. Ada seratus rupiah, dua ratus rupiah, dan lima ratus rupiah. "
               "Ada juga uang logam seribu rupiah.",
        "pictures": [coin(100, 195, 260, 170), coin(200, 385, 260, 170), coin(500, 575, 260, 170),
                     coin(1000, 765, 260, 170)],
    },
    {
        "title": "Uang Kertas",
        "caption": "Ada tujuh pecahan uang kertas Rupiah.",
        "say": "Ini uang kertas Rupiah. Ada seribu rupiah, dua ribu rupiah, lima ribu rupiah, "
               "sepuluh ribu rupiah, dua puluh ribu rupiah, lima puluh ribu rupiah, dan seratus ribu rupiah.",
        "pictures": [note(1000, 195, 170, 170), note(2000, 385, 170, 170), note(5000, 575, 170, 170),
                     note(10000, 765, 170, 170), note(20000, 290, 340, 170), note(50000, 480, 340, 170),
                     note(100000, 670, 340, 170)],
    },
    {
        "title": "Warna Uang Kertas",
        "caption": "Setiap uang kertas punya warna sendiri.",
        "say": "Setiap uang kertas punya warna sendiri. Seratus ribu rupiah berwarna merah. "
               "Lima puluh ribu rupiah berwarna biru. Dua puluh ribu rupiah berwarna hijau. "
               "Sepuluh ribu rupiah berwarna ungu.",
        "pictures": [note(100000, 305, 180, 280), note(50000, 655, 180, 280), note(20000, 305, 340, 280),
                     note(10000, 655, 340, 280)],
    },
    {
        "title": "Uang Asli: Dilihat",
        "caption": "Dilihat, Diraba, Diterawang.",
        "say": "Kenali uang asli dengan cara tiga D: dilihat, diraba, dan diterawang. "
               "Dilihat: warna uang asli terang dan jelas. Di dalam kertasnya ada benang pengaman.",
        "pictures": [picture("tokoh1_benar", 230, 270, 170), note(50000, 560, 260, 400)],
    },
    {
        "title": "Uang Asli: Diraba",
        "caption": "Diraba: terasa kasar dan timbul.",
        "say": "Diraba: usap uang dengan jarimu. Gambar pahlawan, lambang Garuda Pancasila, "
               "dan angkanya terasa kasar dan timbul.",
        "pictures": [note(20000, 400, 260, 400), picture("tokoh2_benar", 730, 270, 170)],
    },
    {
        "title": "Uang Asli: Diterawang",
        "caption": "Diterawang: ada tanda air gambar pahlawan.",
        "say": "Diterawang: angkat uang ke arah cahaya. Kita bisa melihat tanda air berupa gambar pahlawan.",
        "pictures": [picture("bintang", 220, 200, 120), note(100000, 540, 265, 400)],
    },
    {
        "title": "Rawat Uangmu: 5 Jangan",
        "caption": "Jangan dilipat, dicoret, diremas, dibasahi, distaples.",
        "say": "Rawat uangmu dengan lima jangan. Jangan dilipat, jangan dicoret, jangan diremas, "
               "jangan dibasahi, dan jangan distaples.",
        "pictures": [note(10000, 380, 260, 380), picture("silang", 720, 260, 150)],
    },
    {
        "title": "Ayo Menabung",
        "caption": "Sedikit demi sedikit, lama-lama menjadi bukit.",
        "say": "Ayo menabung! Sisihkan sedikit uang jajanmu setiap hari, lalu masukkan ke celengan. "
               "Sedikit demi sedikit, lama-lama menjadi bukit.",
        "pictures": [coin(500, 230, 265, 170), picture("tumpukan_koin", 480, 255, 210),
                     note(1000, 730, 265, 250)],
    },
    {
        "title": "Belanja dan Kembalian",
        "caption": "Rp5.000 \u2212 Rp3.000 = Rp2.000",
        "say": "Saat belanja, kita membayar harga barang. Harga roti tiga ribu rupiah, "
               "dan kita membayar dengan lima ribu rupiah. Kembaliannya dua ribu rupiah. "
               "Jangan lupa menghitung kembalianmu, ya!",
        "pictures": [picture("keranjang", 185, 260, 170), note(5000, 445, 260, 260),
                     note(2000, 725, 260, 260)],
    },
    {
        "title": "Hebat!",
        "caption": "Sekarang kamu sudah kenal Rupiah.",
        "say": "Hebat! Sekarang kamu sudah kenal Rupiah. Sampai jumpa lagi!",
        "pictures": [picture("tokoh1_benar", 250, 270, 170), picture("piala", 480, 250, 180),
                     picture("tokoh2_benar", 710, 270, 170)],
    },
]


def fail(message):
    print("make_video: " + message, file=sys.stderr)
    sys.exit(1)


def run(args, **kw):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, **kw)


def check_tools():
    missing = sorted({package for tool, package in TOOLS.items() if shutil.which(tool) is None})
    if missing:
        fail("missing tools; install them with: apt-get install " + " ".join(missing))
    for font in (FONT, FONT_BOLD):
        if not os.path.exists(font):
            fail("missing the Andika font; install it with: apt-get install fonts-sil-andika")


def amount_text(value):
    return "{:,}".format(value).replace(",", ".")


def svg_size(name):
    """The picture's width and height from its viewBox."""
    with open(os.path.join(IMAGES, name + ".svg"), encoding="utf-8") as f:
        head = f.read(2000)
    at = head.index('viewBox="') + len('viewBox="')
    _, _, w, h = head[at:head.index('"', at)].split()
    return float(w), float(h)


def rasterise(name, width, height, work):
    out = os.path.join(work, "%s_%dx%d.png" % (name, width, height))
    if not os.path.exists(out):
        run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", out,
             os.path.join(IMAGES, name + ".svg")])
    return out


def text_file(work, key, text):
    path = os.path.join(work, key + ".txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def filter_path(path):
    """A path as a drawtext option value: the filter syntax gives meaning to \\ : and '."""
    return path.replace("\\", "\\\\").replace(":", "\\:").replace("'", "\\'")


def draw_slide(index, slide, work):
    inputs = [rasterise("latar_materi", WIDTH, HEIGHT, work)]
    px, py, pw, ph = PANEL
    inputs.append(rasterise("panel", pw, ph, work))
    places = [(px, py)]
    texts = []
    for k, p in enumerate(slide["pictures"]):
        sw, sh = svg_size(p["file"])
        w = int(p["w"])
        h = int(round(w * sh / sw))
        inputs.append(rasterise(p["file"], w, h, work))
        x, y = int(p["cx"] - w / 2), int(p["cy"] - h / 2)
        places.append((x, y))
        if "label" in p:
            # Where the picture leaves room for its value: the light panel of a note, the middle of a coin.
            if p.get("coin"):
                lx, ly, size = x + 0.50 * w, y + 0.52 * h, 0.25 * h
            else:
                lx, ly, size = x + 0.29 * w, y + 0.50 * h, 0.18 * h
            texts.append((text_file(work, "label_%d_%d" % (index, k), amount_text(p["label"])),
                          FONT_BOLD, int(size), "%d-text_w/2" % lx, "%d-text_h/2" % ly, False))
    texts.append((text_file(work, "title_%d" % index, slide["title"]), FONT_BOLD, 40,
                  "(w-text_w)/2", "22", True))
    texts.append((text_file(work, "caption_%d" % index, slide["caption"]), FONT, 30,
                  "(w-text_w)/2", "h-text_h-28", True))

    chain = []
    last = "0:v"
    for k, (x, y) in enumerate(places, start=1):
        chain.append("[%s][%d:v]overlay=%d:%d[v%d]" % (last, k, x, y, k))
        last = "v%d" % k
    draws = []
    for path, font, size, x, y, boxed in texts:
        d = "drawtext=fontfile='%s':textfile='%s':fontsize=%d:fontcolor=%s:x=%s:y=%s:line_spacing=6" % (
            filter_path(font), filter_path(path), size, INK, x, y)
        if boxed:
            d += ":box=1:boxcolor=0xfff8e7@0.92:boxborderw=12"
        draws.append(d)
    chain.append("[%s]%s[out]" % (last, ",".join(draws)))
    script = text_file(work, "filter_%d" % index, ";\n".join(chain))
    out = os.path.join(work, "slide_%02d.png" % index)
    args = ["ffmpeg", "-v", "error", "-y"]
    for i in inputs:
        args += ["-i", i]
    run(args + ["-filter_complex_script", script, "-map", "[out]", "-frames:v", "1", out])
    return out


def speak(index, slide, work):
    raw = os.path.join(work, "say_%02d_raw.wav" % index)
    run(VOICE + ["-w", raw, slide["say"]])
    # Every slide lasts a whole number of frames, so the pictures and the voice stay in step.
    seconds = float(subprocess.run(["soxi", "-D", raw], check=True, capture_output=True, text=True).stdout)
    frames = int((LEAD_IN + seconds + TAIL) * FPS + 0.999)
    total = frames / FPS
    padded = os.path.join(work, "say_%02d.wav" % index)
    run(["sox", raw, "-r", "44100", "-c", "1", padded, "pad", str(LEAD_IN), str(total - LEAD_IN - seconds)])
    return padded, total


def main():
    out = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else DEFAULT_OUT
    check_tools()
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="kr-video-") as work:
        slides, voices, lengths = [], [], []
        for i, slide in enumerate(SLIDES):
            slides.append(draw_slide(i, slide, work))
            voice, seconds = speak(i, slide, work)
            voices.append(voice)
            lengths.append(seconds)
        narration = os.path.join(work, "narration.wav")
        run(["sox"] + voices + [narration, "norm", "-3"])
        listing = os.path.join(work, "slides.txt")
        with open(listing, "w", encoding="utf-8") as f:
            for path, seconds in zip(slides, lengths):
                f.write("file '%s'\nduration %.4f\n" % (path, seconds))
            # The concat reader takes the last file's duration only when the file follows once more.
            f.write("file '%s'\n" % slides[-1])
        total = sum(lengths)
        run(["ffmpeg", "-v", "error", "-y", "-f", "concat", "-safe", "0", "-i", listing, "-i", narration,
             "-vf", "fps=%d,format=yuv420p" % FPS, "-c:v", "libx264", "-preset", "slow", "-tune", "stillimage",
             "-crf", "24", "-g", str(GOP), "-c:a", "aac", "-b:a", "64k", "-ac", "1", "-t", "%.3f" % total,
             "-movflags", "+faststart", out])
    shown = os.path.relpath(out, ROOT) if out.startswith(ROOT + os.sep) else out
    print("make_video: wrote %s (%.1f s, %d slides, %.2f MB)" % (shown, total, len(SLIDES), os.path.getsize(out) / 1e6))


if __name__ == "__main__":
    main()
