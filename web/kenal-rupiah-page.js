// The page around the web game: where its scores go, its stored data in IndexedDB, messages a child or a
// teacher can read, and the test driver's commands for scripts. (Sound starts on the first tap or key:
// SDL's audio asks Emscripten to resume its audio context then, as browsers want.)
"use strict";

(function () {
  const pesan = document.getElementById("pesan");
  const say = (text) => {
    pesan.textContent = text;
    pesan.hidden = text === "";
  };

  if (typeof WebAssembly !== "object") {
    say("Kenal Rupiah membutuhkan peramban yang mendukung WebAssembly. Silakan perbarui peramban ini.");
    return;
  }

  // The score address: ?skor=URL, else the "skor" of a config.json beside the page (on a plain static
  // host), else the page's own server when it answers the score API (kenal-rupiah-skor --web), else none:
  // the high-score screens then say that scores are not available. With no network at all (the game
  // started offline) it is the one found last time, so that scores fail as they do when the network goes.
  async function score_address() {
    try {
      return remembered_address(await find_score_address());
    } catch (e) {
      console.log("no network for the score address: " + e);
      return remembered_address();
    }
  }

  // Keeps the address when one is given; the one kept ("" for none, or when storage is refused).
  function remembered_address(address) {
    const key = "kenal-rupiah-skor";
    try {
      if (address !== undefined) {
        localStorage.setItem(key, address);
      }
      return localStorage.getItem(key) || "";
    } catch (e) {
      console.log("the score address is not kept: " + e);
      return address || "";
    }
  }

  // Throws when the page's server cannot be reached at all.
  async function find_score_address() {
    const given = new URLSearchParams(location.search).get("skor");
    if (given) {
      return new URL(given, location.href).href;
    }
    try {
      const answer = await fetch("config.json", { cache: "no-store" });
      if (answer.ok) {
        const config = await answer.json();
        if (config && typeof config.skor === "string" && config.skor !== "") {
          return new URL(config.skor, location.href).href;
        }
      }
    } catch (e) {
      console.log("no config.json: " + e);
    }
    const own = new URL("./", location.href).href;
    // The score API answers in JSON, the root too; its rules may refuse to show the root (401).
    const probe = await fetch(own + ".json?shallow=true", { cache: "no-store" });
    const api = probe.ok || probe.status === 401;
    if (api && (probe.headers.get("Content-Type") || "").startsWith("application/json")) {
      return own;
    }
    return "";
  }

  // Write-backs of /data to IndexedDB, numbered as they begin: `kept` is the last that ended well. One
  // asked for while another runs begins when that one ends.
  let storage_refused = false;
  let syncing = false;
  let again = false;
  let begun = 0;
  let kept = 0;
  const sync = () => {
    if (storage_refused || !Module.calledRun) {
      return;
    }
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    const number = ++begun;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) {
        console.log("storage: " + error);
      } else {
        kept = Math.max(kept, number);
      }
      if (again) {
        again = false;
        sync();
      }
    });
  };

  const Module = (window.Module = {
    canvas: document.getElementById("canvas"),
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    preRun: [
      () => {
        // The canvas is the game's window (SDL would look for a console screen without a display server).
        ENV.SDL_VIDEODRIVER = "emscripten";
        // Drawn with WebGL, at the screen's own pixels (the device pixel ratio): SDL's software frames
        // in the browser are only as large as the page's points.
        ENV.SDL_RENDER_DRIVER = "opengles2";
        // The player's data: /data, kept in IndexedDB. Read before main; written back within a second of
        // any change and when the page hides.
        FS.mkdir("/data");
        FS.mount(IDBFS, {}, "/data");
        Module.addRunDependency("data");
        FS.syncfs(true, (error) => {
          if (error) {
            storage_refused = true;
            console.log("storage refused: " + error);
          }
          Module.removeRunDependency("data");
        });
        Module.addRunDependency("skor");
        score_address().then((address) => {
          ENV.KENAL_RUPIAH_SCORE_URL = address;
          Module.removeRunDependency("skor");
        });
      },
    ],
    onRuntimeInitialized: () => {
      say("");
      if (storage_refused) {
        say("Peramban ini tidak mengizinkan penyimpanan: permainan tetap bisa dimainkan, tetapi kemajuan tidak disimpan.");
        setTimeout(() => say(""), 5000);
      }
    },
    // The game asks for a write-back now: the number of the one that will hold what /data holds now.
    keepData: () => {
      if (syncing) {
        again = true;
        return begun + 1;
      }
      sync();
      return begun;
    },
    // Whether that write-back has reached IndexedDB (always when storage is refused: nothing is kept).
    dataKept: (number) => storage_refused || kept >= number,
    onGameStopped: (why) => say(why === "" ? "Permainan selesai." : "Kenal Rupiah berhenti: " + why),
    onAbort: (why) => say("Kenal Rupiah berhenti karena kesalahan: " + why),
    setStatus: (text) => text && console.log(text),
  });
  setInterval(sync, 1000);
  document.addEventListener("visibilitychange", () => document.visibilityState === "hidden" && sync());
  window.addEventListener("pagehide", sync);

  // The test driver: one command line in, its one-line answer out (a failure rejects with its reason).
  // `settle` waits for the network between the page's events, at most 15 s as on the desktop.
  window.kenalRupiah = {
    command: async (line) => {
      if (line.trim().split(/\s+/)[0] === "settle") {
        const give_up = performance.now() + 15000;
        while (!Module.ccall("kr_driver_settle_step", "number", [], [])) {
          if (performance.now() > give_up) {
            throw new Error("settle: requests still in flight after 15 s");
          }
          await new Promise((r) => setTimeout(r, 5));
        }
        return "ok";
      }
      const answer = Module.ccall("kr_driver_command", "string", ["string"], [line]);
      if (Module.ccall("kr_driver_failed", "number", [], [])) {
        throw new Error(answer);
      }
      return answer;
    },
    ready: () => Module.calledRun === true,
    // What the page says over the canvas ("" while the game plays).
    message: () => (pesan.hidden ? "" : pesan.textContent),
  };
})();
