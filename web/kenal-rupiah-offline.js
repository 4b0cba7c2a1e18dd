// Once the game has been opened, it starts and plays with no network: a service worker keeps its files
// (kenal-rupiah-sw.js). Browsers allow one only in a secure context: HTTPS, or the computer itself.
"use strict";

if ("serviceWorker" in navigator && window.isSecureContext) {
  navigator.serviceWorker.register("kenal-rupiah-sw.js").catch((why) => console.log("service worker: " + why));
}
