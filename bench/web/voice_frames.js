// The web game's voice in headless Chromium, served by the real kenal-rupiah-skor: for each learning page
// (the longest texts the game reads), the time of each game step ("frames 1", synthesis included) from the
// tap on its speaker button on, beside the same page's steps without speech, in the same run; and how
// soon the page's audio output takes the first sound.
//
//   node bench/web/voice_frames.js SKOR_PROGRAM WEB_DIR
"use strict";

const { served_game } = require("./served_game");

const [skor_program, web_dir] = process.argv.slice(2);
const steps = 40;

async function main() {
  const { address, browser, close } = await served_game(skor_program, web_dir, ["--autoplay-policy=no-user-gesture-required"]);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
    await page.goto(address, { waitUntil: "load" });
    await page.waitForFunction(() => window.kenalRupiah && window.kenalRupiah.ready(), { timeout: 60000 });
    const command = (line) => page.evaluate((l) => window.kenalRupiah.command(l), line);
    // Each game step's time in the page, as the browser's clock sees it.
    const timed = (line) => page.evaluate((l) => {
      const start = performance.now();
      window.kenalRupiah.command(l);
      return performance.now() - start;
    }, line);
    const stats = (times) => {
      const sorted = [...times].sort((a, b) => a - b);
      return { max: sorted[sorted.length - 1], sum: times.reduce((a, b) => a + b, 0),
        median: sorted[Math.floor(sorted.length / 2)] };
    };

    await command("load loading");
    await command("wait 4");
    await command("load materi");
    await command("wait 1");
    let longest = null;
    for (let n = 1; n <= 11; ++n) {
      const quiet = [];
      for (let i = 0; i < steps; ++i) quiet.push(await timed("frames 1"));
      const tap = await timed("tap Canvas/atas/bacakan");
      const words = JSON.parse(await command("spoken")).text;
      const speaking = [tap];
      let first_sound = -1;
      for (let i = 0; i < steps; ++i) {
        speaking.push(await timed("frames 1"));
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
        if (first_sound < 0 && JSON.parse(await command("heard")).seconds > 0) first_sound = i + 1;
      }
      const q = stats(quiet);
      const s = stats(speaking);
      console.log("page " + n + ": " + words.length + " characters; steps without speech: median " +
        q.median.toFixed(2) + " ms, max " + q.max.toFixed(2) + " ms; from the tap: max " + s.max.toFixed(2) +
        " ms, synthesis in all " + (s.sum - q.median * speaking.length).toFixed(1) + " ms; first sound heard after " +
        first_sound + " frames");
      if (!longest || words.length > longest.chars) {
        longest = { n, chars: words.length, quiet: q, speaking: s, extra: s.sum - q.median * speaking.length };
      }
      await command("call Canvas/atas/bacakan bacakan berhenti");
      await command("tap Canvas/bawah/kanan");
      await command("wait 1");
    }
    console.log("longest text (page " + longest.n + ", " + longest.chars + " characters): synthesis " +
      longest.extra.toFixed(1) + " ms in all, longest step " + longest.speaking.max.toFixed(2) +
      " ms beside " + longest.quiet.max.toFixed(2) + " ms without speech");
  } finally {
    await close();
  }
}

main().catch((e) => {
  console.error("figures failed: " + e.message);
  process.exit(1);
});
