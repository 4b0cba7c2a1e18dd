// What the web game's end-to-end tests share: the real kenal-rupiah-skor serving the web build on a free
// port, headless Chromium, a page of the game opened at a given size, its driver's commands, and
// screenshots checked to show a picture at the screen's own pixels.
"use strict";

const { spawn } = require("child_process");
const path = require("path");
const puppeteer = require("puppeteer-core");

function fail(message) {
  throw new Error(message);
}

function check(condition, message) {
  if (!condition) {
    fail(message);
  }
}

// Starts the server on a free port, its database secret made in the file `db`.secret; resolves with its
// address once it says where it listens.
function start_server(skor_program, db, web_dir) {
  const server = spawn(skor_program, ["--db", db, "--listen", "127.0.0.1:0", "--web", web_dir, "--quiet",
    "--secret-file", db + ".secret"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolve, reject) => {
    let said = "";
    server.stdout.on("data", (chunk) => {
      said += chunk;
      const found = said.match(/listening on (http:\/\/\S+)/);
      if (found) {
        resolve({ server, address: found[1] });
      }
    });
    server.on("exit", (code) => reject(new Error("kenal-rupiah-skor ended with " + code)));
  });
}

// Headless Chromium with its profile in `profile`, sound allowed before a tap.
function launch_browser(profile) {
  const flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--autoplay-policy=no-user-gesture-required", "--user-data-dir=" + profile];
  if (process.geteuid() === 0) {
    flags.push("--no-sandbox");
  }
  return puppeteer.launch({ executablePath: "/usr/bin/chromium", args: flags, headless: true });
}

// What the pages said on their consoles.
const console_lines = [];

// A page of the game at width x height CSS pixels and the device pixel ratio `scale`; `phone` gives it
// touch and the browser's mobile viewport. Resolves once the game runs and the page says nothing over it.
async function open_game(browser, url, width, height, scale, phone = false) {
  const page = await browser.newPage();
  page.on("console", (m) => {
    console_lines.push(m.text());
    process.stderr.write("page: " + m.text() + "\n");
  });
  page.on("pageerror", (e) => process.stderr.write("page error: " + e.message + "\n"));
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: phone, hasTouch: phone });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => window.kenalRupiah && window.kenalRupiah.ready(), { timeout: 60000 });
  const message = await page.evaluate(() => window.kenalRupiah.message());
  check(message === "", "the page says: " + message);
  return page;
}

// One driver command in the page: its one-line answer, or the failure with the command named.
async function command(page, line) {
  try {
    return await page.evaluate((l) => window.kenalRupiah.command(l), line);
  } catch (e) {
    fail(line + ": " + e.message);
  }
}

async function value(page, line) {
  return JSON.parse(await command(page, line));
}

async function text(page, object) {
  return value(page, "text " + object);
}

async function animation_frames(page, count) {
  await page.evaluate(async (n) => {
    for (let i = 0; i < n; ++i) {
      await new Promise((r) => requestAnimationFrame(r));
    }
  }, count);
}

// Shows what the driver's frames made (the page draws on its next animation frame) as OUT_DIR/NAME.png,
// and checks that the page shows a picture, not one colour, on a canvas of the screen's own pixels.
async function screenshot(page, out_dir, name) {
  await animation_frames(page, 2);
  await page.screenshot({ path: path.join(out_dir, name + ".png") });
  const picture = await page.screenshot({ encoding: "base64" });
  const drawn = await page.evaluate(async (png) => {
    const canvas = document.getElementById("canvas");
    const shot = new Image();
    shot.src = "data:image/png;base64," + png;
    await shot.decode();
    const copy = document.createElement("canvas");
    copy.width = shot.width;
    copy.height = shot.height;
    const context = copy.getContext("2d");
    context.drawImage(shot, 0, 0);
    const pixels = context.getImageData(0, 0, copy.width, copy.height).data;
    const colours = new Set();
    for (let i = 0; i < pixels.length; i += 4 * 97) {
      colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    }
    return { width: canvas.width, height: canvas.height, colours: colours.size,
      wanted: [Math.round(innerWidth * devicePixelRatio), Math.round(innerHeight * devicePixelRatio)] };
  }, picture);
  check(drawn.colours > 20, name + ": the page shows " + drawn.colours + " colours");
  check(Math.abs(drawn.width - drawn.wanted[0]) <= 1 && Math.abs(drawn.height - drawn.wanted[1]) <= 1,
    name + ": the canvas is " + drawn.width + "x" + drawn.height + ", the screen " + drawn.wanted.join("x"));
  process.stderr.write(name + ": canvas " + drawn.width + "x" + drawn.height + ", page pixels " +
    drawn.wanted.join("x") + "\n");
}

module.exports = { fail, check, start_server, launch_browser, console_lines, open_game, command, value, text,
  animation_frames, screenshot };
