// The live view's page: shows each new frame as soon as the last one is on screen, follows the host's
// lines, and sends fingers (mouse, touch, or a modifier with the wheel for a pinch) and commands in the
// order they happen, one batch at a time. Nothing here waits on the game: every request is answered by
// the host's server as soon as it has news, or empty after a while, and then asked again.
"use strict";

const DESIGN_WIDTH = 640;
const DESIGN_HEIGHT = 1136;
const FINGERS = 8;             // fingers 0..7 for pointers; 8 and 9 make the wheel's pinch
const PINCH_FINGERS = [8, 9];
const PINCH_START_SPREAD = 80; // design points from the centre to each finger
const PINCH_END_AFTER_MS = 300;
const RETRY_MS = 1000;
const LOG_LINES_KEPT = 5000;

const screen = document.getElementById("screen");
const painter = screen.getContext("2d");
const status = document.getElementById("status");
const log = document.getElementById("log");

function pause(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

function showStatus(text, lost) {
  status.textContent = text;
  status.classList.toggle("lost", lost);
}

// --- Frames

async function showFrames() {
  let shown = 0;
  let counted = 0;
  let countedSince = performance.now();
  let rate = 0;
  for (;;) {
    try {
      const reply = await fetch(`frame?after=${shown}`);
      if (reply.status === 200) {
        const picture = await createImageBitmap(await reply.blob());
        painter.drawImage(picture, 0, 0, DESIGN_WIDTH, DESIGN_HEIGHT);
        picture.close();
        shown = Number(reply.headers.get("X-Frame"));
        screen.dataset.frame = String(shown);
        ++counted;
      } else if (reply.status !== 204) {
        showStatus(`the host refused the frames (${reply.status})`, true);
        await pause(RETRY_MS);
        continue;
      }
      const now = performance.now();
      if (now - countedSince >= 1000) {
        rate = (counted * 1000) / (now - countedSince);
        counted = 0;
        countedSince = now;
      }
      showStatus(`frame ${shown} · ${rate.toFixed(0)} new frames/s`, false);
    } catch (error) {
      showStatus("the host is not answering", true);
      await pause(RETRY_MS);
    }
  }
}

// --- The host's lines

async function followLog() {
  let next = 0;
  for (;;) {
    try {
      const reply = await fetch(`log?after=${next}`);
      if (!reply.ok) {
        await pause(RETRY_MS);
        continue;
      }
      const lines = (await reply.text()).split("\n");
      lines.pop(); // after the last line's end
      next = Number(reply.headers.get("X-Next"));
      appendLines(lines);
    } catch (error) {
      await pause(RETRY_MS);
    }
  }
}

function appendLines(lines) {
  if (lines.length === 0) return;
  const atBottom = log.scrollTop + log.clientHeight >= log.scrollHeight - 4;
  const added = document.createDocumentFragment();
  for (const line of lines) {
    const row = document.createElement("div");
    row.textContent = line; // text, never markup: the lines come from the game and its players
    added.appendChild(row);
  }
  log.appendChild(added);
  while (log.childElementCount > LOG_LINES_KEPT) log.firstElementChild.remove();
  if (atBottom) log.scrollTop = log.scrollHeight;
}

// --- Input, in order: one batch on the way at a time, the next gathered meanwhile

const waiting = [];
let sending = false;

function send(line) {
  waiting.push(line);
  if (!sending) sendWaiting();
}

async function sendWaiting() {
  sending = true;
  while (waiting.length > 0) {
    const batch = waiting.splice(0).join("\n");
    try {
      await fetch("input", { method: "POST", body: batch, headers: { "Content-Type": "text/plain" } });
    } catch (error) {
      showStatus("the host is not answering", true);
    }
  }
  sending = false;
}

// The screen's design points have their origin at the bottom left.
function designPoint(event) {
  const box = screen.getBoundingClientRect();
  const x = ((event.clientX - box.left) / box.width) * DESIGN_WIDTH;
  const y = (1 - (event.clientY - box.top) / box.height) * DESIGN_HEIGHT;
  return [Math.min(Math.max(x, 0), DESIGN_WIDTH), Math.min(Math.max(y, 0), DESIGN_HEIGHT)];
}

function touch(phase, finger, [x, y]) {
  send(`${phase} ${finger} ${x.toFixed(1)} ${y.toFixed(1)}`);
}

const fingerOf = new Map(); // pointer id to finger

screen.addEventListener("pointerdown", (event) => {
  if (event.pointerType === "mouse" && event.button !== 0) return;
  const used = new Set(fingerOf.values());
  let finger = 0;
  while (used.has(finger)) ++finger;
  if (finger >= FINGERS) return;
  fingerOf.set(event.pointerId, finger);
  screen.setPointerCapture(event.pointerId);
  touch("down", finger, designPoint(event));
  event.preventDefault();
});

screen.addEventListener("pointermove", (event) => {
  const finger = fingerOf.get(event.pointerId);
  if (finger !== undefined) touch("move", finger, designPoint(event));
});

for (const [type, phase] of [["pointerup", "up"], ["pointercancel", "cancel"]]) {
  screen.addEventListener(type, (event) => {
    const finger = fingerOf.get(event.pointerId);
    if (finger === undefined) return;
    fingerOf.delete(event.pointerId);
    touch(phase, finger, designPoint(event));
  });
}

// A modifier with the wheel pinches around the pointer: two fingers go down, spread or close with each
// turn, and lift once the wheel rests.
let pinch = null;

function pinchFingers() {
  const [a, b] = PINCH_FINGERS;
  return [
    [a, [pinch.x - pinch.spread, pinch.y]],
    [b, [pinch.x + pinch.spread, pinch.y]],
  ];
}

screen.addEventListener(
  "wheel",
  (event) => {
    if (!(event.ctrlKey || event.altKey || event.shiftKey || event.metaKey)) return;
    event.preventDefault();
    if (!pinch) {
      const [x, y] = designPoint(event);
      pinch = { x, y, spread: PINCH_START_SPREAD, timer: 0 };
      for (const [finger, at] of pinchFingers()) touch("down", finger, at);
    }
    const delta = event.deltaY || event.deltaX;
    pinch.spread = Math.min(Math.max(pinch.spread * Math.exp(-delta * 0.002), 10), DESIGN_WIDTH);
    for (const [finger, at] of pinchFingers()) touch("move", finger, at);
    clearTimeout(pinch.timer);
    pinch.timer = setTimeout(() => {
      for (const [finger, at] of pinchFingers()) touch("up", finger, at);
      pinch = null;
    }, PINCH_END_AFTER_MS);
  },
  { passive: false }
);

for (const button of document.querySelectorAll("[data-command]")) {
  button.addEventListener("click", () => send(`command ${button.dataset.command}`));
}

document.getElementById("typing").addEventListener("submit", (event) => {
  event.preventDefault();
  const field = document.getElementById("text");
  send(`enter ${field.value.replace(/[\r\n]+/g, " ")}`);
  field.value = "";
});

// A finger left down by an earlier page (closed mid-drag) would keep the game from taking new ones.
for (let finger = 0; finger < FINGERS + PINCH_FINGERS.length; ++finger) touch("cancel", finger, [0, 0]);

showFrames();
followLog();
