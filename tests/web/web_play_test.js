// The web game played by real pointer events on its canvas, as a child's mouse or finger plays it, at a
// device pixel ratio of 1 (1280x720) and of a phone (915x412 at 2.6): the driver only says where things
// are and runs the frames; the taps and drags are the browser's own mouse and touch events, in CSS pixels.
// One bill of the shopping game is paid with the tray's banknotes and one exchange question is built by
// dragging notes and coins onto the table, each judged right by the game. Those two games, the menu, the
// quiz, the currency list, the learning pages and the high scores are saved as screenshots at both sizes,
// to be looked at.
//
//   node tests/web/web_play_test.js SKOR_PROGRAM WEB_DIR OUT_DIR
//
// puppeteer-core comes from NODE_PATH (scripts/setup web installs it outside the clone).
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const web = require("./web_page");
const { check, command, value, text, animation_frames } = web;

const [skor_program, web_dir, out_dir] = process.argv.slice(2);

const digits = (s) => Number(String(s).replace(/[^0-9]/g, ""));

// Where the object's tap point is in the page's CSS pixels: the driver answers in the canvas's pixels.
async function css_point(page, object) {
  const where = await value(page, "where " + object);
  const scale = await page.evaluate(() => devicePixelRatio);
  return where.centre.map((v) => v / scale);
}

// The page takes the browser's events on its next animation frame; the driver's frame then plays them.
async function play_events(page) {
  await animation_frames(page, 2);
  await command(page, "frames 1");
}

// A press and a release on the object, each played on a frame of its own; `how` is "mouse" or "touch".
async function tap(page, object, how = "mouse") {
  const [x, y] = await css_point(page, object);
  if (how === "touch") {
    await page.touchscreen.touchStart(x, y);
    await play_events(page);
    await page.touchscreen.touchEnd();
  } else {
    await page.mouse.move(x, y);
    await page.mouse.down();
    await play_events(page);
    await page.mouse.up();
  }
  await play_events(page);
}

// Pressed on `from`, moved onto `to` in a few steps, and let go there.
async function drag(page, from, to) {
  const [x0, y0] = await css_point(page, from);
  const [x1, y1] = await css_point(page, to);
  await page.mouse.move(x0, y0);
  await page.mouse.down();
  await play_events(page);
  await page.mouse.move(x1, y1, { steps: 4 });
  await play_events(page);
  // Held there a moment: what is dragged follows the pointer on one frame and finds itself there on the next.
  await command(page, "frames 1");
  await page.mouse.up();
  await play_events(page);
}

// The first visit of a game shows how to play; the child starts from there with a tap.
async function start_game(page, root) {
  if ((await value(page, "active " + root + "/cara_bermain")) === true) {
    await tap(page, root + "/cara_bermain/panel/mulai");
  }
  check((await value(page, "active " + root + "/cara_bermain")) === false, "the tap on \"Mulai\" did not start");
  await command(page, "wait 1");
}

// One bill paid with the tray's banknotes, the largest first: after each tap the amount paid has grown by
// that banknote, so a tap that lands beside it (pointer coordinates mapped wrongly) is caught at once.
// "Bayar" is touched with a finger.
async function pay_one_bill(page, name) {
  await command(page, "load ar_blanja");
  await start_game(page, "Layar");
  let left = digits(await value(page, "get @ar_blanja ar_blanja kunci_jawaban"));
  check(left > 0, "the bill is empty");
  let paid = 0;
  for (const note of [100000, 50000, 20000, 10000, 5000, 2000, 1000]) {
    while (left >= note) {
      await tap(page, "Layar/blanja/baki/uang_" + note);
      await command(page, "wait 0.6");
      left -= note;
      paid += note;
      const shown = await text(page, "Layar/blanja/papan_uang/uang");
      check(digits(shown) === paid, name + ": after a tap on Rp" + note + " the amount paid is " + shown +
        ", not " + paid);
    }
  }
  check(left === 0, "the tray cannot pay the rest " + left);
  await web.screenshot(page, out_dir, name + "-belanja");
  await tap(page, "Layar/blanja/bayar", "touch");
  check((await value(page, "active Layar/blanja/feed_benar")) === true,
    name + ": paying " + paid + " was not judged right");
  await command(page, "wait 0.6");
  await web.screenshot(page, out_dir, name + "-belanja-benar");
}

// How many of each asked denomination make the amount, at least one of each: as many of the largest as still
// leave a way, as a child counts out money.
function counts_for(asked, amount) {
  const d = [...asked].sort((a, b) => b - a);
  const ways = (rest, i) => {
    if (i === d.length - 1) {
      return rest >= d[i] && rest % d[i] === 0 ? [rest / d[i]] : null;
    }
    for (let n = Math.floor((rest - 1) / d[i]); n >= 1; --n) {
      const more = ways(rest - n * d[i], i + 1);
      if (more) {
        return [n, ...more];
      }
    }
    return null;
  };
  const n = ways(amount, 0);
  return n && d.map((v, i) => [v, n[i]]);
}

// One exchange question: notes and coins dragged from the piles onto their places on the table until the
// amount is built, each count shown as it grows, then the answer button: judged right.
async function build_one_amount(page, name) {
  await command(page, "load tukar_uang");
  await start_game(page, "Canvas");
  const asked = (await value(page, "get @tukar_uang tukar_uang kunci_pecahan")).map(Number);
  const amount = digits(await value(page, "get @tukar_uang tukar_uang kunci_jawaban"));
  const counts = counts_for(asked, amount);
  check(counts !== null, "no way to make " + amount + " of " + asked.join(", "));
  for (const [note, count] of counts) {
    for (let i = 1; i <= count; ++i) {
      await drag(page, "Canvas/tukar/tumpukan/tumpukan_" + note, "Canvas/meja/tempat_" + note + "/pos" + note);
      // Let go, the note eases onto its place and counts there.
      await command(page, "frames 30");
      const shown = await text(page, "Canvas/hitungan/hitung_" + note + "/jumlah");
      check(Number(shown) === i, name + ": after " + i + " drags of Rp" + note + " the table counts " + shown);
    }
  }
  await command(page, "wait 0.5");
  await web.screenshot(page, out_dir, name + "-tukar");
  await tap(page, "Canvas/tukar/papan_jawab/jawab");
  check((await value(page, "active Canvas/tukar/feed_benar")) === true,
    name + ": " + JSON.stringify(counts) + " for " + amount + " was not judged right");
  await command(page, "wait 0.6");
  await web.screenshot(page, out_dir, name + "-tukar-benar");
}

// The scenes not played above, each as a child first sees it (and a learning page further on), each opened
// from the menu as a child opens it (the menu takes down the games' advertising banner).
const views = [
  { name: "main", steps: ["wait 1"] },
  { name: "kuis", steps: ["load kuis", "wait 2"] },
  { name: "mata-uang", steps: ["load mata_uang", "wait 1"] },
  { name: "materi", steps: ["load materi", "wait 1"] },
  { name: "materi-lanjut", steps: ["load materi", "tap Canvas/bawah/kanan", "tap Canvas/bawah/kanan", "wait 1"] },
  { name: "nilai-tertinggi", steps: ["load nilai_tertinggi", "settle", "wait 1"] },
];

async function show_views(page, name) {
  for (const view of views) {
    for (const step of ["load main", ...view.steps]) {
      await command(page, step);
    }
    await web.screenshot(page, out_dir, name + "-" + view.name);
  }
}

// Two scores in the server's table, so that the high scores show rows.
function put_score(address, table, name, score) {
  const body = JSON.stringify({ userName: name, userScore: score });
  return new Promise((resolve, reject) => {
    const request = http.request(address + table + "/" + name + ".json", { method: "PUT" }, (answer) => {
      answer.resume();
      answer.on("end", () => (answer.statusCode === 200 ? resolve() : reject(new Error("PUT: " + answer.statusCode))));
    });
    request.on("error", reject);
    request.end(body);
  });
}

async function main() {
  fs.mkdirSync(out_dir, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "kenal-rupiah-web-play-"));
  const { server, address } = await web.start_server(skor_program, path.join(work, "kelas.db"), web_dir);
  const browser = await web.launch_browser(path.join(work, "chromium"));
  try {
    await put_score(address, "skor_kuis", "Sari", 120);
    await put_score(address, "skor_kuis", "Budi", 75);
    for (const [width, height, scale, phone] of [[1280, 720, 1, false], [915, 412, 2.6, true]]) {
      const name = width + "x" + height;
      const page = await web.open_game(browser, address, width, height, scale, phone);
      await pay_one_bill(page, name);
      await build_one_amount(page, name);
      await show_views(page, name);
      await page.close();
    }
    process.stdout.write("web play test: ok\n");
  } finally {
    await browser.close();
    server.kill("SIGTERM");
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((e) => {
  process.stderr.write("web play test failed: " + e.message + "\n");
  process.exit(1);
});
