// The web game's figures in headless Chromium, served by the real kenal-rupiah-skor: what the first menu
// downloads (bytes as transferred, per file), the time from navigation to the first drawn frame (over
// five navigations with the browser's cache off; beside the desktop game's start-up when DESKTOP_MS gives
// it), the script and wasm time of 600 frames of the main menu (the page's own frame loop, measured around
// each of its iterations) with the frame rate they were shown at, the same for the exchange game with 300
// notes on its table (put there by the driver, whose frames it then runs, one to each animation frame), at
// rest and with a note dragged over them, and the wasm and JavaScript heaps after every scene has been
// played.
//
//   node bench/web/web_figures.js SKOR_PROGRAM WEB_DIR [DESKTOP_MS]
//
// bench/web/side_by_side.sh runs it beside the desktop game's start-up.
"use strict";

const { served_game, summary, time_frame_loop, uncached_page } = require("./served_game");

const [skor_program, web_dir, desktop_ms] = process.argv.slice(2);

const first_frame = async (page) => {
  await page.waitForFunction(() => performance.getEntriesByName("kenal-rupiah-first-frame").length > 0,
    { timeout: 60000 });
  return page.evaluate(() => performance.getEntriesByName("kenal-rupiah-first-frame")[0].startTime);
};

// 300 notes and coins on the exchange game's table, 30 of each, dragged there by the driver.
const notes = [100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000];
async function fill_table(page) {
  await page.evaluate(async (notes) => {
    const c = window.kenalRupiah.command;
    await c("load tukar_uang");
    if ((await c("active Canvas/cara_bermain")) === "true") await c("tap Canvas/cara_bermain/panel/mulai");
    await c("wait 1");
    for (let i = 0; i < 30; ++i) {
      for (const n of notes) {
        await c("press Canvas/tukar/tumpukan/tumpukan_" + n);
        await c("pointer-to Canvas/meja/tempat_" + n + "/pos" + n);
        // The note follows the pointer on one frame and finds itself over its place on the next.
        await c("frames 1");
        await c("release");
      }
    }
    await c("frames 60");
  }, notes);
  let on_table = 0;
  for (const n of notes) {
    on_table += Number(JSON.parse(await page.evaluate((n) =>
      window.kenalRupiah.command("text Canvas/hitungan/hitung_" + n + "/jumlah"), n)));
  }
  return on_table;
}

// Driver commands that each run one frame, one to each animation frame: each frame's time is the driver's
// step and the page's iteration that draws it.
async function driven_frames(lines) {
  const times = [];
  const starts = [];
  for (const line of lines) {
    const t0 = performance.now();
    await window.kenalRupiah.command(line);
    const step = performance.now() - t0;
    const seen = window.kr_frames.length;
    await new Promise((r) => requestAnimationFrame(r));
    const drawn = window.kr_frames.length > seen ? window.kr_frames[window.kr_frames.length - 1][1] : 0;
    times.push(step + drawn);
    starts.push(t0);
  }
  return { times, fps: (lines.length - 1) / ((starts[lines.length - 1] - starts[0]) / 1000) };
}

// A note from a pile held and moved about over the full table, one step a frame, so that every frame
// draws the table anew: the pointer goes round an ellipse over the canvas four times in 600 frames.
const drag_round = Array.from({ length: 600 }, (_, i) => {
  const a = (i / 150) * 2 * Math.PI;
  return "pointer " + (640 + 420 * Math.cos(a)).toFixed(0) + " " + (400 + 220 * Math.sin(a)).toFixed(0);
});

// Every scene opened and played for three seconds (a game from its start), one after the other.
const scenes = ["opening", "loading", "main", "kuis", "tukar_uang", "ar_blanja", "mata_uang", "materi",
  "nilai_tertinggi", "video", "laporan"];
async function play_every_scene(page) {
  await page.evaluate(async (scenes) => {
    const c = window.kenalRupiah.command;
    for (const s of scenes) {
      await c("load " + s);
      for (const root of ["Canvas", "Layar"]) {
        if ((await c("active " + root + "/cara_bermain").catch(() => "false")) === "true") {
          await c("tap " + root + "/cara_bermain/panel/mulai");
        }
      }
      await c("wait 3");
    }
  }, scenes);
}

async function main() {
  const { address, browser, close } = await served_game(skor_program, web_dir);
  try {
    const { page, cdp, transfers } = await uncached_page(browser);
    await time_frame_loop(page);
    await page.goto(address, { waitUntil: "load" });
    const firsts = [await first_frame(page)];
    let total = 0;
    for (const [url, bytes] of transfers) {
      const name = url.replace(address, "/");
      total += bytes;
      console.log("download " + name + ": " + bytes + " bytes");
    }
    console.log("download total: " + total + " bytes (" + (total / 1048576).toFixed(2) + " MiB)");
    for (let i = 1; i < 5; ++i) {
      await page.goto(address, { waitUntil: "load" });
      firsts.push(await first_frame(page));
    }
    const median = [...firsts].sort((a, b) => a - b)[2];
    console.log("navigation to first drawn frame: median " + median.toFixed(0) + " ms of " +
      firsts.map((t) => t.toFixed(0)).join(", ") + " ms");
    if (desktop_ms) {
      console.log("desktop start-up to its first frame: " + Number(desktop_ms).toFixed(0) + " ms; the browser's " +
        (median / Number(desktop_ms)).toFixed(2) + " times that");
    }

    // A child's tap on the opening, then the scene it leads to, 600 frames after it has settled.
    await page.evaluate(() => new Promise((r) => setTimeout(r, 2000)));
    await page.mouse.click(640, 360);
    await page.evaluate(() => new Promise((r) => setTimeout(r, 5000)));
    const menu = await page.evaluate(async () => {
      await new Promise((r) => setTimeout(r, 500));
      const from = window.kr_frames.length;
      while (window.kr_frames.length < from + 600) await new Promise((r) => setTimeout(r, 100));
      const frames = window.kr_frames.slice(from, from + 600);
      return { times: frames.map((f) => f[1]), fps: 599 / ((frames[599][0] - frames[0][0]) / 1000) };
    });
    console.log("scene at the 600 frames: " + (await page.evaluate(() => window.kenalRupiah.command("scene"))));
    console.log("menu frame script+wasm time over 600 frames: " + summary(menu.times) + ", shown at " +
      menu.fps.toFixed(1) + " fps");

    const on_table = await fill_table(page);
    if (on_table !== 300) throw new Error("the exchange game's table holds " + on_table + " notes, not 300");
    const scene = JSON.parse(await page.evaluate(() => window.kenalRupiah.command("scene")));
    const resting = await page.evaluate(driven_frames, Array(600).fill("frames 1"));
    console.log("exchange game (" + scene + ") with " + on_table + " notes on the table at rest, frame " +
      "script+wasm time over 600 frames: " + summary(resting.times) + ", shown at " + resting.fps.toFixed(1) + " fps");
    await page.evaluate(() => window.kenalRupiah.command("press Canvas/tukar/tumpukan/tumpukan_100"));
    const dragging = await page.evaluate(driven_frames, drag_round);
    await page.evaluate(() => window.kenalRupiah.command("release"));
    console.log("the same with one more note dragged over them, redrawn every frame: " + summary(dragging.times) +
      ", shown at " + dragging.fps.toFixed(1) + " fps");

    await play_every_scene(page);
    await cdp.send("HeapProfiler.collectGarbage");
    const js = (await cdp.send("Runtime.getHeapUsage")).usedSize;
    const wasm = await page.evaluate(() => Module.HEAP8.buffer.byteLength);
    console.log("after every scene: wasm heap " + (wasm / 1048576).toFixed(1) + " MiB + JavaScript heap " +
      (js / 1048576).toFixed(1) + " MiB (after a garbage collection) = " + ((wasm + js) / 1048576).toFixed(1) +
      " MiB");
  } finally {
    await close();
  }
}

main().catch((e) => {
  console.error("figures failed: " + e.message);
  process.exit(1);
});
