// The web game end to end in headless Chromium: the real kenal-rupiah-skor serves the web build and its
// scores; the test plays a quiz to its final screen through the page's driver, saves a score under a name,
// finds it in the server's table, plays the learning video (its picture and time move on, the seek bar
// moves it, the page's video element goes with the scene; a missing or broken video is said so), shows the
// currency list's signs of every script, reloads and finds the settings
// and the name kept, and takes screenshots at 1280x720 and at a phone's 915x412 (device pixel ratio 2.6).
// On a phone held upright (412x915) it sees the turn-sideways picture hold the game and turning it let the
// game go on, types a name through the on-screen keyboard's text box, and finally goes offline, reloads
// the game from its service worker and plays a quiz question.
// The quiz question's speaker button speaks: the voice gets the question's words and the page's audio output
// takes sound of them, not silence.
// Every answer the page records reaches the server under /kemajuan/<name>/, each exactly once: those of the
// quizzes played online, and those answered offline once a reload brings the network back.
//
//   node tests/web/web_game_test.js SKOR_PROGRAM WEB_DIR OUT_DIR
//
// puppeteer-core comes from NODE_PATH (scripts/setup web installs it outside the clone).
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const web = require("./web_page");
const { fail, check, console_lines, open_game, command, value, text, animation_frames } = web;

const [skor_program, web_dir, out_dir] = process.argv.slice(2);
const panel = "Canvas/hasil_akhir/panel_skor";
const simpan = panel + "/simpan";

const start_server = (db, dir = web_dir) => web.start_server(skor_program, db, dir);
const screenshot = (page, name) => web.screenshot(page, out_dir, name);

function get(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (answer) => {
      let body = "";
      answer.on("data", (c) => (body += c));
      answer.on("end", () => resolve({ status: answer.statusCode, headers: answer.headers, body }));
    }).on("error", reject);
  });
}

// A player's name as the classroom server's key: "%" . $ # [ ] "/" as %25 %2E %24 %23 %5B %5D %2F.
const classroom_key = (name) =>
  name.replace(/[%.$#[\]\/]/g, (c) => "%" + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, "0"));

// Every answer of the page's kemajuan.db (its files in the page's /data, read by Python's sqlite3 from a
// copy), as "<player's key> <time>;<game>;<level>;<right>;<millis>", sorted.
async function recorded_answers(page, work) {
  const files = await page.evaluate(() => {
    const found = {};
    for (const name of FS.readdir("/data").filter((n) => n.startsWith("kemajuan.db"))) {
      const bytes = FS.readFile("/data/" + name);
      let text = "";
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      found[name] = btoa(text);
    }
    return found;
  });
  const copy = fs.mkdtempSync(path.join(work, "kemajuan-"));
  for (const [name, bytes] of Object.entries(files)) {
    fs.writeFileSync(path.join(copy, name), Buffer.from(bytes, "base64"));
  }
  const rows = JSON.parse(execFileSync("python3", ["-c", `
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
print(json.dumps(db.execute("SELECT player, time, game, level, right, millis FROM answers").fetchall()))
`, path.join(copy, "kemajuan.db")], { encoding: "utf8" }));
  fs.rmSync(copy, { recursive: true, force: true });
  return rows.map(([player, ...fields]) => classroom_key(player) + " " + fields.join(";")).sort();
}

// The answers the server holds, in the same form: one line per id.
async function answers_on_server(address, secret) {
  const all = await get(address + "kemajuan.json?auth=" + encodeURIComponent(secret));
  check(all.status === 200, "reading /kemajuan: HTTP " + all.status + " " + all.body);
  const lines = [];
  for (const [key, answers] of Object.entries(JSON.parse(all.body) || {})) {
    for (const text of Object.values(answers)) {
      lines.push(key + " " + text.split(";").slice(0, 5).join(";"));
    }
  }
  return lines.sort();
}

// The page's frames go on until the server holds exactly the answers the page recorded (a minute at most).
async function answers_arrive(page, address, secret, work, what) {
  const recorded = await recorded_answers(page, work);
  check(recorded.length > 0, what + ": the page recorded no answers");
  let held = [];
  for (let tries = 0; tries < 600; ++tries) {
    held = await answers_on_server(address, secret);
    if (held.length >= recorded.length) {
      break;
    }
    await command(page, "frames 2");
    await new Promise((r) => setTimeout(r, 100));
  }
  check(JSON.stringify(held) === JSON.stringify(recorded), what + ": the server holds " + JSON.stringify(held) +
    " of the recorded " + JSON.stringify(recorded));
  process.stderr.write(what + ": " + held.length + " answers on the server, each once\n");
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

// A phone: touch, and the browser's mobile viewport.
async function open_phone(browser, url, width, height) {
  const page = await browser.newPage();
  page.on("console", (m) => process.stderr.write("page: " + m.text() + "\n"));
  page.on("pageerror", (e) => process.stderr.write("page error: " + e.message + "\n"));
  await page.setViewport({ width, height, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => window.kenalRupiah && window.kenalRupiah.ready(), { timeout: 60000 });
  return page;
}

// Steps the game one frame at each of the page's animation frames (once the driver runs the game, its
// frames come from commands) until `holds` (an async check made from here) does; fails with `what` when
// it has not after `frames` of them.
async function over_frames(page, what, holds, frames = 1800) {
  for (let n = 0; n < frames; ++n) {
    if (await holds()) {
      return;
    }
    await command(page, "frames 1");
    await animation_frames(page, 1);
  }
  fail(what);
}

const video_elements = () => document.querySelectorAll("video").length;

// The learning video through the browser's own video element, on the page's own frames: its picture
// changes and its frame grows; a tap at three quarters of the seek bar (a real pointer on the canvas) moves
// it there; leaving the scene takes the element out of the page.
async function video_plays(page, size) {
  const player = "Canvas/layar/video video_player ";
  const frame = () => value(page, "get " + player + "frame");
  await command(page, "load video");
  await over_frames(page, "the video does not start", async () => (await frame()) > 5);
  check((await value(page, "active Canvas/layar/pesan_video")) === false, "the video scene says it cannot play");
  check((await page.evaluate(video_elements)) === 1, "the page holds no video element");
  const scale = await page.evaluate(() => devicePixelRatio);
  const rect = (await value(page, "where Canvas/layar/video")).rect.map((v) => v / scale);
  const shot = () => page.screenshot({ clip: { x: rect[0], y: rect[1], width: rect[2], height: rect[3] } });
  const before = await shot();
  const at = await frame();
  await over_frames(page, "the video's frame stays at " + at, async () => (await frame()) >= at + 25);
  check(!before.equals(await shot()), "the video's picture stays the same while its frame moves on");
  await screenshot(page, size + "-video");

  const count = await value(page, "get " + player + "frame_count");
  const bar = (await value(page, "where Canvas/kontrol/seek")).rect.map((v) => v / scale);
  await page.mouse.click(bar[0] + bar[2] * 0.75, bar[1] + bar[3] / 2);
  await over_frames(page, "the seek bar does not move the video", async () => (await frame()) > count * 0.6);
  const [time, length] = await page.evaluate(() => [document.querySelector("video").currentTime,
    document.querySelector("video").duration]);
  check(time > 0.6 * length, "the video element stands at " + time + " s of " + length + " after the seek");
  const sought = await frame();
  await over_frames(page, "the video stops after the seek", async () => (await frame()) > sought + 10);
  await screenshot(page, size + "-video-geser");

  await command(page, "load main");
  await over_frames(page, "the video element outlives its scene", async () =>
    (await page.evaluate(video_elements)) === 0);
}

// A video the server does not have, and one it has but broken (the page's own HTML under the video's
// name): the scene says so in its own words, the log says why, and no element is left behind.
async function video_unplayable(browser, address) {
  const page = await open_game(browser, address, 1280, 720, 1);
  let stand_in = "";
  await page.setRequestInterception(true);
  page.on("request", (r) =>
    r.url().endsWith("/kenal_rupiah.mp4") ? r.continue({ url: address + stand_in }) : r.continue());
  const cases = [
    ["tidak_ada.mp4", "the server has no kenal_rupiah.mp4 (HTTP 404)"],
    ["index.html", "the browser cannot play kenal_rupiah.mp4"],
  ];
  for (const [file, why] of cases) {
    stand_in = file;
    await command(page, "load video");
    await over_frames(page, "the video scene does not say " + file + " cannot play", async () =>
      (await value(page, "active Canvas/layar/pesan_video")) === true);
    check((await page.evaluate(video_elements)) === 0, "a video element stays for " + file);
    check(console_lines.some((l) => l.includes("cannot play \"kenal_rupiah.mp4\": " + why)),
      "the game's log does not say: " + why);
  }
  await screenshot(page, "1280x720-video-tidak-bisa");
  await page.close();
}

// The currency list draws every script's sign: the page has the faces of the Bengali, Thai and Khmer ones
// (৳ ฿ ៛), which searches for "h" (৳ ៛) and "ba" (৳ ฿) show among the others.
async function currency_signs(page, size) {
  const missing = await page.evaluate(() =>
    ["Bengali", "Thai", "Khmer"].flatMap((script) => ["Regular", "Bold"].map((weight) =>
      "/assets/fonts/NotoSans" + script + "UI-" + weight + ".ttf")).filter((f) => !Module.FS.analyzePath(f).exists));
  check(missing.length === 0, "the page has no " + missing.join(", "));
  await command(page, "load mata_uang");
  for (const search of ["h", "ba"]) {
    await command(page, "tap Canvas/pencarian/tombol_reset");
    await command(page, "type Canvas/pencarian/kolom " + search);
    await command(page, "frames 2");
    await screenshot(page, size + "-mata-uang-" + search);
  }
}

const turn_picture_shown = () => {
  const putar = document.getElementById("putar");
  return !putar.hidden && getComputedStyle(putar).display !== "none";
};

const sound_state = () => window.Module.SDL2.audioContext.state;

// Held upright, the phone shows the turn-sideways picture and the game stands still behind it (its own
// frames, before any driver command); turned sideways, the picture goes and the game moves on.
async function phone_held_upright(browser, address) {
  const page = await open_phone(browser, address, 412, 915);
  check(await page.evaluate(turn_picture_shown), "412x915: no turn-sideways picture");
  check(await page.evaluate(() => window.kenalRupiah.held()), "412x915: the game is not held");
  const before = await page.evaluate(() => window.kenalRupiah.frames());
  await animation_frames(page, 30);
  const after = await page.evaluate(() => window.kenalRupiah.frames());
  check(after === before, "the game moved on by " + (after - before) + " frames behind the picture");
  check((await page.evaluate(sound_state)) === "suspended", "the sound plays on behind the picture");
  await page.screenshot({ path: path.join(out_dir, "412x915-putar.png") });
  await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true });
  await page.waitForFunction((f) => !window.kenalRupiah.held() && window.kenalRupiah.frames() > f + 10,
    { timeout: 10000 }, after);
  check(!(await page.evaluate(turn_picture_shown)), "turned sideways, the picture stays");
  await page.waitForFunction(() => window.Module.SDL2.audioContext.state === "running", { timeout: 5000 });
  await page.close();
}

// On a phone the name field opens the on-screen keyboard: a tap on it puts the page's text box over it,
// with the keyboard's focus, and what the keyboard types there lands in the field. The tap asks for the
// full screen as well.
async function name_field_keyboard(browser, address) {
  const page = await open_phone(browser, address, 915, 412);
  await finish_quiz(page);
  const field = simpan + "/kotak_nama/isian";
  const where = await value(page, "where " + field);
  const scale = await page.evaluate(() => devicePixelRatio);
  const [x, y] = where.centre.map((v) => v / scale);
  await page.touchscreen.tap(x, y);
  await command(page, "frames 2");
  await page.waitForFunction(() => document.activeElement === document.getElementById("ketik"), { timeout: 5000 });
  const box = await page.evaluate(() => document.getElementById("ketik").getBoundingClientRect().toJSON());
  check(x >= box.left && x <= box.right && y >= box.top && y <= box.bottom,
    "the text box " + JSON.stringify(box) + " is not over the field at " + x + "," + y);
  await page.keyboard.sendCharacter("Sari");
  await animation_frames(page, 2);
  await command(page, "frames 2");
  check((await text(page, field)) === "Sari", "the field holds " + JSON.stringify(await text(page, field)));
  check(await page.evaluate(() => document.fullscreenElement !== null), "a tap did not make the game full screen");
  await screenshot(page, "915x412-ketik");
  await command(page, "tap Canvas/hasil_akhir/papan_hasil");
  await command(page, "frames 2");
  await page.waitForFunction(() => document.getElementById("ketik").hidden, { timeout: 5000 });
  await page.close();
}

// Once opened, the game starts with no network from what its service worker keeps, plays a quiz question,
// and a score it saves fails with the message for no network. What it answered waits, kept in IndexedDB,
// and reaches the server once a reload brings the network back.
async function offline_start(browser, address, secret, work) {
  const page = await open_game(browser, address, 1280, 720, 1);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.setOfflineMode(true);
  const answer = await page.reload({ waitUntil: "load" });
  check(answer.fromServiceWorker(), "offline, the page did not come from the service worker");
  await page.waitForFunction(() => window.kenalRupiah && window.kenalRupiah.ready(), { timeout: 60000 });
  check((await page.evaluate(() => window.kenalRupiah.message())) === "", "offline, the page says something");
  await command(page, "load kuis");
  if ((await value(page, "active Canvas/cara_bermain")) === true) {
    await command(page, "tap Canvas/cara_bermain/panel/mulai");
  }
  await command(page, "wait 1");
  const key = await value(page, "get @kuis kuis kunci_jawaban");
  for (const option of ["A", "B", "C", "D"]) {
    if ((await text(page, "Canvas/kuis/" + option + "/label")) === key) {
      await command(page, "tap Canvas/kuis/" + option);
    }
  }
  await command(page, "wait 1");
  check((await value(page, "get @kuis kuis skor")) > 0, "offline, a right answer scored nothing");
  await screenshot(page, "1280x720-luring-kuis");
  await finish_quiz(page);
  await command(page, "type " + simpan + "/kotak_nama/isian Budi");
  await command(page, "tap " + simpan + "/tombol_simpan");
  await command(page, "settle");
  const said = await text(page, simpan + "/notifikasi");
  check(said.startsWith("Gagal menyimpan skor"), "offline, saving a score says " + JSON.stringify(said));
  await screenshot(page, "1280x720-luring-simpan");
  // A write-back the game asks for counts as kept only once IndexedDB has it, never at once.
  const [write_back, kept_at_once] = await page.evaluate(() => {
    const n = Module.keepData();
    return [n, Module.dataKept(n)];
  });
  check(!kept_at_once, "a write-back counts as kept before IndexedDB has it");
  await page.waitForFunction((n) => Module.dataKept(n), { timeout: 10000 }, write_back);
  check((await answers_on_server(address, secret)).length < (await recorded_answers(page, work)).length,
    "offline, the server holds every answer already");
  await page.setOfflineMode(false);
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => window.kenalRupiah && window.kenalRupiah.ready(), { timeout: 60000 });
  await answers_arrive(page, address, secret, work, "answered offline, after a reload online");
  await page.close();
}

// A new build on the server: the visit that finds it still plays the kept one, and its game goes on while
// the new one is fetched beside it; the visit after that starts the new build.
async function new_build_next_visit(browser, work) {
  const dir = path.join(work, "web");
  fs.cpSync(web_dir, dir, { recursive: true });
  const { server, address } = await start_server(path.join(work, "baru.db"), dir);
  try {
    const marked = () => document.querySelector("meta[name=kenal-rupiah-uji]") !== null;
    let page = await open_game(browser, address, 1280, 720, 1);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const kept = await page.evaluate(() => caches.keys());
    check(kept.length === 1, "the kept builds: " + JSON.stringify(kept));

    // What a new build changes: the page, and the worker that names the build.
    const page_file = path.join(dir, "index.html");
    fs.writeFileSync(page_file, fs.readFileSync(page_file, "utf8").replace("<head>",
      '<head>\n<meta name="kenal-rupiah-uji" content="baru">'));
    const worker_file = path.join(dir, "kenal-rupiah-sw.js");
    fs.writeFileSync(worker_file, fs.readFileSync(worker_file, "utf8").replace(/const build = "[^"]*"/,
      'const build = "baru"'));
    for (const name of ["index.html.gz", "kenal-rupiah-sw.js.gz"]) {
      fs.rmSync(path.join(dir, name));
    }

    await page.reload({ waitUntil: "load" });
    await page.waitForFunction(() => window.kenalRupiah && window.kenalRupiah.ready(), { timeout: 60000 });
    check(!(await page.evaluate(marked)), "the visit that finds the new build does not play the kept one");
    await page.waitForFunction(async () => JSON.stringify(await caches.keys()) === '["kenal-rupiah-baru"]',
      { timeout: 30000 });
    await command(page, "load kuis");
    check((await value(page, "scene")) === "kuis", "the running game stopped when the new build came");

    await page.reload({ waitUntil: "load" });
    await page.waitForFunction(() => window.kenalRupiah && window.kenalRupiah.ready(), { timeout: 60000 });
    check(await page.evaluate(marked), "the next visit does not play the new build");
    check((await page.evaluate(() => window.kenalRupiah.message())) === "", "the new build says something");
    await page.close();
  } finally {
    server.kill("SIGTERM");
  }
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
  const secret = fs.readFileSync(db + ".secret", "utf8").split("\n")[0].trim();
  const browser = await web.launch_browser(path.join(work, "chromium"));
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
    await answers_arrive(page, address, secret, work, "the quiz played online");
    await screenshot(page, "1280x720-kuis-tersimpan");
    await video_plays(page, "1280x720");
    await currency_signs(page, "1280x720");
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
    await video_plays(page, "915x412");
    await currency_signs(page, "915x412");
    await page.close();
    await video_unplayable(browser, address);

    await phone_held_upright(browser, address);
    await name_field_keyboard(browser, address);
    await offline_start(browser, address, secret, work);
    await new_build_next_visit(browser, work);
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
