// The web game served by the real kenal-rupiah-skor on a free port, and headless Chromium to open it: what
// the figures of bench/web start with.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

// Resolves with { address, browser, close }; `flags` go to Chromium beside the quiet ones.
async function served_game(skor_program, web_dir, flags = []) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "kenal-rupiah-figures-"));
  const server = spawn(skor_program, ["--db", path.join(work, "skor.db"), "--listen", "127.0.0.1:0",
    "--web", web_dir, "--quiet"], { stdio: ["ignore", "pipe", "inherit"] });
  const address = await new Promise((resolve) => {
    let said = "";
    server.stdout.on("data", (c) => {
      said += c;
      const found = said.match(/listening on (http:\/\/\S+)/);
      if (found) resolve(found[1]);
    });
  });
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--user-data-dir=" + path.join(work, "chromium"), ...flags];
  if (process.geteuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", args, headless: true });
  const close = async () => {
    await browser.close();
    server.kill("SIGTERM");
    fs.rmSync(work, { recursive: true, force: true });
  };
  return { address, browser, close };
}

// From the page's next document on, window.kr_frames collects [start, duration] in ms of each iteration of
// the game's frame loop, timed by Emscripten's hooks around each of them.
async function time_frame_loop(page) {
  await page.evaluateOnNewDocument(() => {
    window.kr_frames = [];
    window.Module = window.Module || {};
    let start = 0;
    Object.defineProperty(window, "Module", {
      configurable: true,
      set(m) {
        m.preMainLoop = () => { start = performance.now(); };
        m.postMainLoop = () => { window.kr_frames.push([start, performance.now() - start]); };
        Object.defineProperty(window, "Module", { value: m, writable: true, configurable: true });
      },
    });
  });
}

// Mean, 95th percentile and largest of some times in ms.
const summary = (times) => {
  const t = [...times].sort((a, b) => a - b);
  const at = (q) => t[Math.min(t.length - 1, Math.floor(q * t.length))];
  return "mean " + (t.reduce((a, b) => a + b, 0) / t.length).toFixed(2) + " ms, p95 " + at(0.95).toFixed(2) +
    " ms, max " + t[t.length - 1].toFixed(2) + " ms";
};

// A new page of 1280x720 and its DevTools session, fetching everything anew (past the service worker too);
// bytes as transferred (compressed).
async function uncached_page(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  await cdp.send("Network.setBypassServiceWorker", { bypass: true });
  const urls = new Map();
  const transfers = new Map();
  cdp.on("Network.responseReceived", (e) => urls.set(e.requestId, e.response.url));
  cdp.on("Network.loadingFinished", (e) => transfers.set(urls.get(e.requestId) || e.requestId, e.encodedDataLength));
  return { page, cdp, transfers };
}

module.exports = { served_game, summary, time_frame_loop, uncached_page };
