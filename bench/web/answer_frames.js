// What sending answers to the classroom server costs the browser game's frames, in headless Chromium: the
// same quiz played by the page's driver from the real kenal-rupiah-skor that served it (a classroom
// server: each answer also goes to the outbox, the page is asked to write it back to IndexedDB, and the
// sender goes on from the frames), beside the same page whose score address is a Firebase database (no
// answer is sent). For each: the script and wasm time of the tap that records an answer (three frames),
// and of an idle frame once everything is sent (a hundred timed together).
//
//   node bench/web/answer_frames.js SKOR_PROGRAM WEB_DIR [ANSWERS]
"use strict";

const { served_game } = require("./served_game");

const [skor_program, web_dir, answers_arg] = process.argv.slice(2);
const answers = Number(answers_arg || 40);

// Mean, median and 95th percentile, in ms.
function summary(times) {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const mean = sorted.reduce((a, b) => a + b, 0) / sorted.length;
  return "mean " + mean.toFixed(3) + " ms, median " + at(0.5).toFixed(3) + " ms, p95 " + at(0.95).toFixed(3) +
    " ms (" + sorted.length + ")";
}

async function play(browser, url, what) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => window.kenalRupiah && window.kenalRupiah.ready(), { timeout: 60000 });
  const timed = await page.evaluate(async (count) => {
    const run = (line) => window.kenalRupiah.command(line);
    const time = (line) => {
      const start = performance.now();
      const answer = Module.ccall("kr_driver_command", "string", ["string"], [line]);
      const spent = performance.now() - start;
      if (Module.ccall("kr_driver_failed", "number", [], [])) throw new Error(line + ": " + answer);
      return spent;
    };
    const taps = [];
    await run("load kuis");
    if ((await run("active Canvas/cara_bermain")) === "true") await run("tap Canvas/cara_bermain/panel/mulai");
    for (let i = 0; i < count; ++i) {
      await run("wait 1");
      taps.push(time("tap Canvas/kuis/A"));
      // The page's events between commands: fetch answers, IndexedDB write-backs.
      await new Promise((r) => setTimeout(r, 20));
      await run("wait 1.2");
      if ((await run("active Canvas/hasil_akhir")) === "true") {
        await run("load kuis");
        await run("wait 1");
      } else if ((await run("active Canvas/kuis/feed_benar")) === "true") {
        await run("tap Canvas/kuis/feed_benar/lanjut");
      } else {
        await run("tap Canvas/kuis/feed_salah/lanjut");
      }
    }
    await run("settle");
    // The page's clock ticks in 0.1 ms steps here: idle frames are timed 100 at a time.
    const idle = [];
    for (let i = 0; i < 20; ++i) idle.push(time("frames 100") / 100);
    return { taps, idle };
  }, answers);
  console.log(what + ": the tap that records an answer: " + summary(timed.taps));
  console.log(what + ": an idle frame: " + summary(timed.idle));
  await page.close();
}

async function main() {
  const { address, browser, close } = await served_game(skor_program, web_dir);
  try {
    await play(browser, address + "?skor=https://contoh-default-rtdb.firebaseio.com/", "no classroom server");
    await play(browser, address, "classroom server");
  } finally {
    await close();
  }
}

main().catch((e) => {
  console.error("figures failed: " + e.message);
  process.exit(1);
});
