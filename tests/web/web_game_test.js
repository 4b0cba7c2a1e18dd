// The web game end to end in headless Chromium: the real kenal-rupiah-skor serves the web build and its
// scores; the test plays a quiz to its final screen through the page's driver, saves a score under a name,
// finds it in the server's table, sees the video scene say it cannot play, reloads and finds the settings
// and the name kept, and takes screenshots at 1280x720 and at a phone's 915x412 (device pixel ratio 2.6).
// The quiz question's speaker button speaks: the voice gets the question's words and the page's audio output
// takes sound of them, not silence.
//
//   node tests/web/web_game_test.js SKOR_PROGRAM WEB_DIR OUT_DIR
//
// puppeteer-core comes from NODE_PATH (scripts/setup web installs it outside the clone).
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [skor_program, web_dir, out_dir] = process.argv.slice(2);
const panel = "Canvas/hasil_akhir/panel_skor";
const simpan = panel + "/simpan";

function fail(message) {
  throw new Error(message);
}

function check(condition, message) {
  if (!condition) {
    fail(message);
  }
}

// Starts the server on a free port; resolves with its address once it says where it listens.
function start_server(db) {
  const server = spawn(skor_program, ["--db", db, "--listen", "127.0.0.1:0", "--web", web_dir, "--quiet"], {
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

function get(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (answer) => {
      let body = "";
      answer.on("data", (c) => (body += c));
      answer.on("end", () => resolve({ status: answer.statusCode, headers: answer.headers, body }));
    }).on("error", reject);
  });
}

// What the pages said on their consoles.
const console_lines = [];

async function open_game(browser, url, width, height, scale) {
  const page = await browser.newPage();
  page.on("console", (m) => {
    console_lines.push(m.text());
    process.stderr.write("page: " + m.text() + "\n");
  });
  page.on("pageerror", (e) => process.stderr.write("page error: " + e.message + "\n"));
  await page.setViewport({ width, height, deviceScaleFactor: scale });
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

// Shows what the driver's frames made (the page draws on its next animation frame), and checks that the
// page shows a picture, not one colour, on a canvas of the screen's own pixels.
async function screenshot(page, name) {
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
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

// A quiz with one right answer (5 points) and then five lives lost: the final screen. The first visit shows
// how to play, and the child starts from there.
async function finish_quiz(page) {
  await command(page, "load kuis");
  if ((await value(page, "active Canvas/cara_bermain")) === true) {
    await command(page, "tap Canvas/cara_bermain/panel/mulai");
  }
  await command(page, "wait 1");
  const key = await value(page, "get @kuis kuis kunci_jawaban");
  let answered = false;
  for (const option of ["A", "B", "C", "D"]) {
    if ((await text(page, "Canvas/kuis/" + option + "/label")) === key) {
      await command(page, "tap Canvas/kuis/" + option);
      answered = true;
      break;
    }
  }
  check(answered, "no option of the quiz says " + key);
  await command(page, "wait 0.6");
  for (let i = 0; i < 5; ++i) {
    await command(page, "call @kuis kuis kurangi_nyawa 1");
  }
  await command(page, "wait 2");
  check((await value(page, "active Canvas/hasil_akhir")) === true, "the quiz's final screen is not shown");
  check((await text(page, "Canvas/hasil_akhir/papan_hasil/skor_akhir")) === "5", "the final score is not 5");
}

// Taps the quiz question's speaker button: the voice says the question's words, and the page's audio output
// takes at least a second of their sound.
async function speak_question(page) {
  // The loading screen presets the speech volume, as every start of the game does.
  await command(page, "load loading");
  await command(page, "wait 4");
  await command(page, "load kuis");
  if ((await value(page, "active Canvas/cara_bermain")) === true) {
    await command(page, "tap Canvas/cara_bermain/panel/mulai");
  }
  await command(page, "wait 1");
  const button = "Canvas/kuis/papan_soal/bacakan";
  check((await value(page, "active " + button)) === true, "the quiz has no speaker button");
  await command(page, "tap " + button);
  const spoken = await value(page, "spoken");
  check(spoken.speaking === true, "the voice is not speaking after the tap: " + JSON.stringify(spoken));
  const question = await text(page, "Canvas/kuis/papan_soal/soal");
  const word = question.split(/\s+/).find((w) => /^[A-Za-z]{3,}$/.test(w)).toLowerCase();
  check(spoken.text.toLowerCase().includes(word),
    "the voice got \"" + spoken.text + "\" for the question \"" + question + "\"");
  // The page's audio runs on the browser's clock: frames go on until the output has taken a second of sound.
  let heard = 0;
  for (let frames = 0; heard < 1 && frames < 3600; frames += 6) {
    await command(page, "frames 6");
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
    heard = (await value(page, "heard")).seconds;
  }
  check(heard >= 1, "the audio output took " + heard + " s of the voice's sound");
  process.stderr.write("speech: \"" + spoken.text + "\", " + heard.toFixed(2) + " s heard\n");
  await screenshot(page, "1280x720-kuis-bacakan");
  check((await value(page, "spoken")).speaking === true, "the question was over after a second");
  check(!console_lines.some((l) => l.includes("no voice")), "the page says it has no voice");
}

async function main() {
  fs.mkdirSync(out_dir, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "kenal-rupiah-web-"));
  const db = path.join(work, "kelas.db");
  const { server, address } = await start_server(db);
  const flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--autoplay-policy=no-user-gesture-required", "--user-data-dir=" + path.join(work, "chromium")];
  if (process.geteuid() === 0) {
    flags.push("--no-sandbox");
  }
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", args: flags, headless: true });
  try {
    const page_file = await get(address);
    check(page_file.status === 200 && page_file.headers["content-type"].startsWith("text/html"),
      "the server does not serve the page at /");

    let page = await open_game(browser, address, 1280, 720, 1);
    await command(page, "load main");
    await command(page, "wait 1");
    await screenshot(page, "1280x720-main");
    await speak_question(page);
    await finish_quiz(page);
    await screenshot(page, "1280x720-kuis-akhir");
    await command(page, "type " + simpan + "/kotak_nama/isian Budi");
    await command(page, "tap " + simpan + "/tombol_simpan");
    await command(page, "settle");
    check((await value(page, "active " + simpan + "/berhasil")) === true,
      "the score was not saved: " + (await text(page, simpan + "/notifikasi")));
    const record = await get(address + "skor_kuis/Budi.json");
    check(record.body === '{"userName":"Budi","userScore":5}', "the server holds " + record.body);
    await screenshot(page, "1280x720-kuis-tersimpan");
    // No video decoder in the browser yet: the scene says so plainly.
    await command(page, "load video");
    await command(page, "wait 1");
    check((await value(page, "active Canvas/layar/pesan_video")) === true, "the video scene says nothing");
    await screenshot(page, "1280x720-video");
    const settings = await value(page, "settings");
    // Written back to IndexedDB within a second of the change.
    await new Promise((r) => setTimeout(r, 1500));
    await page.close();

    page = await open_game(browser, address, 1280, 720, 1);
    const again = await value(page, "settings");
    check(JSON.stringify(again) === JSON.stringify(settings),
      "the settings after a reload differ: " + JSON.stringify(again) + " after " + JSON.stringify(settings));
    await finish_quiz(page);
    check((await text(page, simpan + "/riwayat/slot0/label")) === "Budi", "the name history was not kept");
    await page.close();

    page = await open_game(browser, address, 915, 412, 2.6);
    await command(page, "load main");
    await command(page, "wait 1");
    await screenshot(page, "915x412-main");
    await finish_quiz(page);
    await screenshot(page, "915x412-kuis-akhir");
    await page.close();
    process.stdout.write("web game test: ok\n");
  } finally {
    await browser.close();
    server.kill("SIGTERM");
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((e) => {
  process.stderr.write("web game test failed: " + e.message + "\n");
  process.exit(1);
});
