// The web game's figures in headless Chromium, served by the real kenal-rupiah-skor: what the first menu
// downloads (bytes as transferred, per file), the time from navigation to the first drawn frame, the
// script and wasm time of 600 frames of the main menu (the page's own frame loop, measured around each of
// its iterations) with the frame rate they were shown at, and the wasm and JavaScript heaps after them.
//
//   node bench/web/web_figures.js SKOR_PROGRAM WEB_DIR
"use strict";

const { served_game, time_frame_loop, uncached_page } = require("./served_game");

const [skor_program, web_dir] = process.argv.slice(2);

async function main() {
  const { address, browser, close } = await served_game(skor_program, web_dir);
  try {
    const { page, transfers } = await uncached_page(browser);
    await time_frame_loop(page);
    await page.goto(address, { waitUntil: "load" });
    await page.waitForFunction(() => performance.getEntriesByName("kenal-rupiah-first-frame").length > 0,
      { timeout: 60000 });
    const first_frame = await page.evaluate(() => performance.getEntriesByName("kenal-rupiah-first-frame")[0].startTime);
    let total = 0;
    for (const [url, bytes] of transfers) {
      const name = url.replace(address, "/");
      total += bytes;
      console.log("download " + name + ": " + bytes + " bytes");
    }
    console.log("download total: " + total + " bytes (" + (total / 1048576).toFixed(2) + " MiB)");
    console.log("navigation to first drawn frame: " + first_frame.toFixed(0) + " ms");

    // A child's tap on the opening, then the scene it leads to, 600 frames after it has settled.
    await page.evaluate(() => new Promise((r) => setTimeout(r, 2000)));
    await page.mouse.click(640, 360);
    await page.evaluate(() => new Promise((r) => setTimeout(r, 5000)));
    const menu = await page.evaluate(async () => {
      await new Promise((r) => setTimeout(r, 500));
      const from = window.kr_frames.length;
      while (window.kr_frames.length < from + 600) await new Promise((r) => setTimeout(r, 100));
      const frames = window.kr_frames.slice(from, from + 600);
      const times = frames.map((f) => f[1]).sort((a, b) => a - b);
      const seconds = (frames[599][0] - frames[0][0]) / 1000;
      return { mean: times.reduce((a, b) => a + b, 0) / times.length, p95: times[569], max: times[599],
        fps: 599 / seconds, heap: Module.HEAP8.length, js: performance.memory ? performance.memory.usedJSHeapSize : 0 };
    });
    console.log("scene at the 600 frames: " + (await page.evaluate(() => window.kenalRupiah.command("scene"))));
    console.log("frame script+wasm time over 600 frames: mean " + menu.mean.toFixed(2) + " ms, p95 " +
      menu.p95.toFixed(2) + " ms, max " + menu.max.toFixed(2) + " ms, shown at " + menu.fps.toFixed(1) + " fps");
    console.log("wasm heap " + (menu.heap / 1048576).toFixed(1) + " MiB, JavaScript heap " +
      (menu.js / 1048576).toFixed(1) + " MiB");
  } finally {
    await close();
  }
}

main().catch((e) => {
  console.error("figures failed: " + e.message);
  process.exit(1);
});
