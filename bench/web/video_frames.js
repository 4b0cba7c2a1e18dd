// The learning video's cost in headless Chromium, served by the real kenal-rupiah-skor: a child's taps (real
// pointer events) go from the opening to the main menu and from there to the video scene; the script and
// wasm time of 300 of the page's own frame-loop iterations in the menu, then 300 while the video plays,
// the time of each copy of the video element's picture (drawImage and getImageData) and how many there
// were, and the video's bytes as transferred. A build whose video cannot play shows its message instead,
// which gives the same scene without the video.
//
//   node bench/web/video_frames.js SKOR_PROGRAM WEB_DIR
"use strict";

const { served_game, summary, time_frame_loop, uncached_page } = require("./served_game");

const [skor_program, web_dir] = process.argv.slice(2);
const frames_each = 300;

// The next `count` iterations of the page's frame loop: their durations and the frame rate they ran at.
async function next_frames(page, count) {
  return page.evaluate(async (n) => {
    const from = window.kr_frames.length;
    while (window.kr_frames.length < from + n) await new Promise((r) => setTimeout(r, 100));
    const frames = window.kr_frames.slice(from, from + n);
    return { durations: frames.map((f) => f[1]), fps: (n - 1) / ((frames[n - 1][0] - frames[0][0]) / 1000) };
  }, count);
}

async function main() {
  const { address, browser, close } = await served_game(skor_program, web_dir);
  try {
    // Where the menu's video button is, asked of the driver in a page of its own.
    const finder = await browser.newPage();
    await finder.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
    await finder.goto(address, { waitUntil: "load" });
    await finder.waitForFunction(() => window.kenalRupiah && window.kenalRupiah.ready(), { timeout: 60000 });
    await finder.evaluate(() => window.kenalRupiah.command("load main"));
    const button = JSON.parse(await finder.evaluate(() => window.kenalRupiah.command("where Canvas/menu/Video")));
    await finder.close();

    const { page, transfers } = await uncached_page(browser);
    await time_frame_loop(page);
    await page.goto(address, { waitUntil: "load" });
    await page.waitForFunction(() => performance.getEntriesByName("kenal-rupiah-first-frame").length > 0,
      { timeout: 60000 });
    // Each copy of the element's picture, timed (a build without the video element has none).
    await page.evaluate(() => {
      window.kr_copies = [];
      if (!Module.videos) return;
      const picture = Module.videos.picture;
      Module.videos.picture = (...args) => {
        const start = performance.now();
        const pixels = picture(...args);
        window.kr_copies.push(performance.now() - start);
        return pixels;
      };
    });
    await page.evaluate(() => new Promise((r) => setTimeout(r, 2000)));
    await page.mouse.click(640, 360);
    await page.evaluate(() => new Promise((r) => setTimeout(r, 5000)));
    const menu = await next_frames(page, frames_each);

    // The scene has opened when its video plays, or (a build without one) 300 frames after the tap.
    const tapped = await page.evaluate(() => window.kr_frames.length);
    await page.mouse.click(button.centre[0], button.centre[1]);
    await page.waitForFunction((from) => {
      const v = document.querySelector("video");
      return (v && v.currentTime > 1) || window.kr_frames.length > from + 300;
    }, { timeout: 60000, polling: 100 }, tapped);
    const plays = await page.evaluate(() => document.querySelector("video") !== null);
    const copies_before = await page.evaluate(() => window.kr_copies.length);
    const video = await next_frames(page, frames_each);
    const copies = await page.evaluate((from) => window.kr_copies.slice(from), copies_before);

    console.log("main menu, " + frames_each + " frames: " + summary(menu.durations) + ", at " + menu.fps.toFixed(1) + " fps");
    console.log("video scene (" + (plays ? "playing" : "no video") + "), " + frames_each + " frames: " +
      summary(video.durations) + ", at " + video.fps.toFixed(1) + " fps");
    if (plays) {
      console.log("picture copies in those frames: " + copies.length + ", each " + summary(copies));
      const video_bytes = [...transfers].filter(([url]) => url.endsWith(".mp4")).map(([, bytes]) => bytes);
      console.log("video transferred: " + video_bytes.join(" + ") + " bytes");
    }
  } finally {
    await close();
  }
}

main().catch((e) => {
  console.error("figures failed: " + e.message);
  process.exit(1);
});
