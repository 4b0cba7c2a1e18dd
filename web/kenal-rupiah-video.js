// The game's videos through the browser's own decoding. A video scene asks for its clip by name: the page
// fetches that file beside itself (only then: it is no part of the game's data), reads the clip's frame
// rate and frame count from its MP4 header, and gives it to a hidden video element. The game then plays,
// pauses and seeks the element, which keeps the clock and plays the sound, and copies out the picture it
// shows whenever that is a new one. Closing the clip takes the element out of the page.
"use strict";

(function () {
  const Module = window.Module;
  if (!Module) {
    return;
  }
  // Pictures wider than this are made smaller for the game: none of its screens shows a video larger.
  const widest = 1280;
  // When a clip's header says nothing of its frames, its position is counted in steps of this rate.
  const nominal_rate = 30;

  // The boxes of an MP4 file (ISO base media): [type, start of the contents, end] for each box in [from, to).
  function boxes(view, from, to) {
    const found = [];
    let at = from;
    while (at + 8 <= to) {
      let size = view.getUint32(at);
      let head = 8;
      if (size === 1 && at + 16 <= to) {
        size = Number(view.getBigUint64(at + 8));
        head = 16;
      } else if (size === 0) {
        size = to - at;
      }
      if (size < head || at + size > to) {
        break;
      }
      const type = String.fromCharCode(view.getUint8(at + 4), view.getUint8(at + 5), view.getUint8(at + 6),
        view.getUint8(at + 7));
      found.push([type, at + head, at + size]);
      at += size;
    }
    return found;
  }

  function inside(view, box, path) {
    let here = [box];
    for (const type of path) {
      here = here.flatMap(([, from, to]) => boxes(view, from, to).filter(([t]) => t === type));
    }
    return here;
  }

  // The picture track's frame rate and frame count, and whether there is a sound track: null when the
  // header cannot be read.
  function mp4_timing(bytes) {
    const view = new DataView(bytes);
    const top = ["", 0, bytes.byteLength];
    let timing = null;
    let sound = false;
    for (const track of inside(view, top, ["moov", "trak"])) {
      const handler = inside(view, track, ["mdia", "hdlr"])[0];
      const header = inside(view, track, ["mdia", "mdhd"])[0];
      const times = inside(view, track, ["mdia", "minf", "stbl", "stts"])[0];
      if (!handler || handler[2] - handler[1] < 12) {
        continue;
      }
      const kind = String.fromCharCode(...new Uint8Array(bytes, handler[1] + 8, 4));
      sound = sound || kind === "soun";
      if (kind !== "vide" || timing || !header || !times) {
        continue;
      }
      const scale = view.getUint32(header[1] + (view.getUint8(header[1]) === 1 ? 20 : 12));
      const entries = view.getUint32(times[1] + 4);
      if (scale === 0 || entries === 0 || times[1] + 8 + entries * 8 > times[2]) {
        continue;
      }
      let count = 0;
      for (let i = 0; i < entries; ++i) {
        count += view.getUint32(times[1] + 8 + i * 8);
      }
      const step = view.getUint32(times[1] + 12);
      if (step > 0) {
        timing = { rate: scale / step, count };
      }
    }
    return timing && Object.assign(timing, { sound });
  }

  // Clips asked for by name and not yet taken: { state: 0 loading, 1 ready, 2 failed; error, element }.
  const asked = new Map();
  // Clips the game holds, by number.
  const held = new Map();
  let last_number = 0;

  function hidden_element() {
    const video = document.createElement("video");
    video.className = "video-permainan";
    video.playsInline = true;
    video.preload = "auto";
    // Kept in the page (a video out of it may not be decoded) but out of sight and out of the way.
    video.style.cssText =
      "position:fixed;left:0;top:0;width:2px;height:2px;opacity:0;pointer-events:none;z-index:-1";
    document.body.appendChild(video);
    return video;
  }

  // Takes a clip's element out of the page, and lets go of what it has fetched and decoded.
  function drop(clip) {
    const video = clip.video;
    clip.video = null;
    if (video) {
      video.pause();
      URL.revokeObjectURL(video.src);
      video.removeAttribute("src");
      video.load();
      video.remove();
    }
  }

  function fetch_clip(name, clip) {
    // Only while the clip is made ready: a clip the game holds keeps its element to the end.
    const failed = (why) => {
      if (clip.state === 0) {
        clip.state = 2;
        clip.error = why;
        drop(clip);
      }
    };
    fetch(name)
      .then((answer) => {
        if (!answer.ok) {
          throw new Error("the server has no " + name + " (HTTP " + answer.status + ")");
        }
        return answer.blob();
      })
      .then(async (blob) => {
        const timing = mp4_timing(await blob.arrayBuffer());
        if (clip.forgotten) {
          return;
        }
        const video = (clip.video = hidden_element());
        video.addEventListener("error", () => failed("the browser cannot play " + name), { once: true });
        video.addEventListener(
          "loadeddata",
          () => {
            if (clip.state !== 0) {
              return;
            }
            const scale = Math.min(1, widest / video.videoWidth);
            const rate = timing ? timing.rate : nominal_rate;
            clip.info = [Math.round(video.videoWidth * scale), Math.round(video.videoHeight * scale), rate,
              timing ? timing.count : Math.ceil(video.duration * rate), timing ? (timing.sound ? 1 : 0) : 1];
            if (clip.info[0] > 0 && clip.info[3] > 0) {
              clip.state = 1;
            } else {
              failed("the browser finds no pictures in " + name);
            }
          },
          { once: true }
        );
        video.src = URL.createObjectURL(blob);
      })
      .catch((why) => failed(why.message || String(why)));
  }

  // A clip that the browser refuses to play with sound before the child has tapped plays silent until then.
  function play_with_sound_when_allowed(video) {
    video.play().catch((why) => {
      if (why.name !== "NotAllowedError") {
        return;
      }
      video.muted = true;
      video.play().catch(() => {});
      const allow = () => {
        video.muted = false;
      };
      for (const kind of ["pointerdown", "keydown", "touchstart"]) {
        window.addEventListener(kind, allow, { once: true, capture: true });
      }
    });
  }

  Module.videos = {
    prepare(name) {
      let clip = asked.get(name);
      if (!clip) {
        clip = { state: 0, error: "", video: null, info: null };
        asked.set(name, clip);
        fetch_clip(name, clip);
      }
      return clip.state;
    },
    // Lets go of a clip asked for that nobody will take: its element leaves the page, its fetch is dropped.
    forget(name) {
      const clip = asked.get(name);
      if (clip) {
        asked.delete(name);
        clip.forgotten = true;
        drop(clip);
      }
    },
    // The number of a clip made ready, or 0 when it failed (error() then says why, once).
    take(name) {
      const clip = asked.get(name);
      if (!clip || clip.state !== 1) {
        return 0;
      }
      asked.delete(name);
      held.set(++last_number, { video: clip.video, info: clip.info, copied: -1, canvas: null });
      return last_number;
    },
    error(name) {
      const clip = asked.get(name);
      asked.delete(name);
      return clip ? clip.error : "the clip was never asked for";
    },
    info: (n) => held.get(n).info,
    play: (n) => play_with_sound_when_allowed(held.get(n).video),
    pause: (n) => held.get(n).video.pause(),
    seek(n, seconds) {
      held.get(n).video.currentTime = seconds;
    },
    volume(n, level) {
      held.get(n).video.volume = Math.min(1, Math.max(0, level));
    },
    time: (n) => held.get(n).video.currentTime,
    ended: (n) => held.get(n).video.ended,
    // Whether the element shows a frame that has not been copied yet.
    fresh(n) {
      const clip = held.get(n);
      const video = clip.video;
      return video.readyState >= 2 && !video.seeking &&
        Math.floor(video.currentTime * clip.info[2]) !== clip.copied;
    },
    // The element's picture now, width × height × 4 bytes of red, green, blue and alpha.
    picture(n, width, height) {
      const clip = held.get(n);
      if (!clip.canvas) {
        clip.canvas = document.createElement("canvas");
        clip.canvas.width = width;
        clip.canvas.height = height;
        clip.context = clip.canvas.getContext("2d", { willReadFrequently: true, alpha: false });
      }
      clip.copied = Math.floor(clip.video.currentTime * clip.info[2]);
      clip.context.drawImage(clip.video, 0, 0, width, height);
      return clip.context.getImageData(0, 0, width, height).data;
    },
    close(n) {
      drop(held.get(n));
      held.delete(n);
    },
  };
})();
