// The web game's offline figures in headless Chromium, served by the real kenal-rupiah-skor: what the
// first visit transfers, the page's own files and what its service worker fetches to keep the build
// (answered 304 where the browser has the file already), and the time from navigation to the first drawn
// frame of a start with no network, from the kept build.
//
//   node bench/web/offline_figures.js SKOR_PROGRAM WEB_DIR
"use strict";

const { served_game } = require("./served_game");

const [skor_program, web_dir] = process.argv.slice(2);

const transferred = () =>
  performance.getEntriesByType("navigation").concat(performance.getEntriesByType("resource"))
    .map((e) => [e.name, e.transferSize]);

function report(what, entries) {
  let total = 0;
  for (const [name, bytes] of entries) {
    total += bytes;
    console.log(what + " " + name.replace(/^https?:\/\/[^/]*/, "") + ": " + bytes + " bytes");
  }
  console.log(what + " total: " + total + " bytes (" + (total / 1048576).toFixed(2) + " MiB)");
}

const first_frame = async (page) => {
  await page.waitForFunction(() => performance.getEntriesByName("kenal-rupiah-first-frame").length > 0,
    { timeout: 60000 });
  return page.evaluate(() => performance.getEntriesByName("kenal-rupiah-first-frame")[0].startTime);
};

async function main() {
  const { address, browser, close } = await served_game(skor_program, web_dir);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
    await page.goto(address, { waitUntil: "load" });
    console.log("first visit, navigation to first drawn frame: " + (await first_frame(page)).toFixed(0) + " ms");
    await page.evaluate(() => navigator.serviceWorker.ready);
    report("first visit, page", await page.evaluate(transferred));
    const target = await browser.waitForTarget((t) => t.type() === "service_worker");
    const worker = await target.worker();
    report("first visit, service worker", await worker.evaluate(transferred));

    await page.setOfflineMode(true);
    await page.reload({ waitUntil: "load" });
    console.log("offline start, navigation to first drawn frame: " + (await first_frame(page)).toFixed(0) + " ms");
  } finally {
    await close();
  }
}

main().catch((e) => {
  console.error("figures failed: " + e.message);
  process.exit(1);
});
