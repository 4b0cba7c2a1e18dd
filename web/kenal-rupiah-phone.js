// The web game on a phone or a tablet: held upright, a picture asks for it to be turned sideways and the
// game waits behind it, sound and all, until it is; a finger's first tap asks for the full screen, held
// sideways where the browser allows; the game's name field opens the on-screen keyboard through an
// invisible text box laid over it, whose typing goes to the game.
"use strict";

(function () {
  const Module = window.Module;
  if (!Module) {
    return;
  }
  const canvas = document.getElementById("canvas");
  const putar = document.getElementById("putar");
  const ketik = document.getElementById("ketik");
  const upright = matchMedia("(orientation: portrait) and (max-width: 600px)");
  let held = false;

  function follow_orientation() {
    putar.hidden = !upright.matches;
    if (!Module.calledRun || upright.matches === held) {
      return;
    }
    held = upright.matches;
    Module.ccall("kr_page_hold", null, ["number"], [held ? 1 : 0]);
    const sound = Module.SDL2 && Module.SDL2.audioContext;
    if (sound) {
      (held ? sound.suspend() : sound.resume()).catch((why) => console.log("sound: " + why));
    }
  }
  upright.addEventListener("change", follow_orientation);
  (Module.postRun = Module.postRun || []).push(follow_orientation);
  follow_orientation();

  // Browsers allow the full screen only from a tap (the lifting of a finger counts as one).
  function full_screen(event) {
    if (event.pointerType !== "touch" || !document.fullscreenEnabled || document.fullscreenElement) {
      return;
    }
    document.documentElement
      .requestFullscreen({ navigationUI: "hide" })
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
      .catch((why) => console.log("full screen: " + why));
  }
  canvas.addEventListener("pointerup", full_screen);
  putar.addEventListener("pointerup", full_screen);

  // One character always stays in the box, so that a phone's delete key has something to delete (some
  // send nothing in an empty box).
  function empty_box() {
    ketik.value = " ";
    ketik.setSelectionRange(1, 1);
  }
  const send_text = (text) => text && Module.ccall("kr_page_text", null, ["string"], [text]);
  const send_key = (code) => Module.ccall("kr_page_key", null, ["number"], [code]);

  Module.screenKeyboard = {
    // The field's rectangle in the canvas's pixels.
    open: (x, y, width, height) => {
      const box = canvas.getBoundingClientRect();
      const scale = canvas.width / box.width || 1;
      Object.assign(ketik.style, {
        left: box.left + x / scale + "px",
        top: box.top + y / scale + "px",
        width: Math.max(width / scale, 1) + "px",
        height: Math.max(height / scale, 1) + "px",
      });
      ketik.hidden = false;
      empty_box();
      ketik.focus({ preventScroll: true });
    },
    close: () => {
      ketik.blur();
      ketik.hidden = true;
    },
  };

  // A key the physical keyboard presses reaches the game as before (SDL takes it and keeps it out of the
  // box); what an on-screen keyboard types arrives here.
  ketik.addEventListener("beforeinput", (event) => {
    const kind = event.inputType;
    if (event.isComposing || kind === "insertCompositionText") {
      return;
    }
    if (kind === "insertText" || kind === "insertReplacementText") {
      send_text(event.data || (event.dataTransfer && event.dataTransfer.getData("text/plain")));
    } else if (kind.startsWith("delete")) {
      send_key(8);
    } else if (kind === "insertLineBreak" || kind === "insertParagraph") {
      send_key(13);
    } else {
      return;
    }
    event.preventDefault();
  });
  ketik.addEventListener("compositionend", (event) => {
    send_text(event.data);
    empty_box();
  });

  window.kenalRupiah.held = () => held;
  // The frames the game has moved on by itself (not counting the driver's).
  window.kenalRupiah.frames = () => Module.ccall("kr_page_frames", "number", [], []);
})();
