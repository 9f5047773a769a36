"use strict";
// Figures of the browser version as shipped (every file of the folder), in
// headless Chromium, served from 127.0.0.1: the sizes of its files and of
// the whole payload, as sent by a server that does not compress (such as
// python3 -m http.server) and gzipped; the time from the page's request to
// the title on the canvas, seen from outside (from the request until a look
// at the canvas finds it) and by the page's own clock (from its navigation's
// start until the frame that shows it is painted), on a first visit and on
// reloads served by the service worker; and the processor time of all of
// Chromium's processes and threads (from the scheduler's account of each),
// with the page's main thread, the gamepad polling thread and the audio
// threads apart, while the game waits for the name with its sound started, at
// level 1 with no key pressed, while the arrow keys are held, left and
// right in turn, and while the game pauses.
//
// Usage: node browser_bench.js WEB_DIR NODE_MODULES [SECONDS]
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const {serve} = require("../tests/browser/static_server.js");
const {titleOnCanvas, titleShown} = require("../tests/browser/page_testing.js");
const {program} = require("../tests/browser/engines.js");

const [webDir, nodeModules, secondsArgument] = process.argv.slice(2);
const {chromium} = require(path.join(path.resolve(nodeModules), "playwright-core"));
const SECONDS = Number(secondsArgument || 10);
const LOADS = 5;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// In the page, before its scripts: window.titlePainted is set to the time
// (of the page's clock, from the start of its navigation) at which the first
// frame with the title on the canvas has been painted: the task after the
// frame's callbacks, once a picture has been put on the canvas before it.
function watchTitle(titleOnCanvas) {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  let watching = false;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (watching || window.titlePainted !== undefined) return;
    watching = true;
    requestAnimationFrame(() => setTimeout(() => {
      watching = false;
      if (titleOnCanvas()) window.titlePainted = performance.now();
    }, 0));
  };
}

// The processes below this one (the browser's), by pid.
function browserProcesses() {
  const children = new Map();
  for (const entry of fs.readdirSync("/proc").filter(name => /^[0-9]+$/.test(name))) {
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch (error) {
      // gone meanwhile
    }
  }
  const found = [];
  for (const waiting = [process.pid]; waiting.length > 0;) {
    for (const child of children.get(waiting.pop()) || []) {
      found.push(child);
      waiting.push(child);
    }
  }
  return found;
}

// Nanoseconds on a processor of every thread of the browser, by
// "pid/tid", with the thread's kind: the renderer's main thread, gamepad
// polling, audio, or other.
function threadTimes() {
  const times = new Map();
  for (const pid of browserProcesses()) {
    try {
      const renderer = /--type=renderer/.test(fs.readFileSync(`/proc/${pid}/cmdline`, "utf8"));
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        const name = fs.readFileSync(`/proc/${pid}/task/${tid}/comm`, "utf8").trim();
        const ns = Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, "utf8").split(" ")[0]);
        const kind = renderer && tid === String(pid) ? "main" : /^Gamepad/.test(name) ? "gamepad"
          : /audio/i.test(name) ? "audio" : "other";
        times.set(`${pid}/${tid}`, {kind, ns});
      }
    } catch (error) {
      // gone meanwhile
    }
  }
  return times;
}

// The shares of one core that the browser's threads take for `seconds`,
// all of them and by kind.
async function shares(seconds) {
  const before = threadTimes();
  const start = process.hrtime.bigint();
  await new Promise(resolve => setTimeout(resolve, seconds * 1000));
  const after = threadTimes();
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  const result = {all: 0, main: 0, gamepad: 0, audio: 0, other: 0};
  for (const [id, {kind, ns}] of after) {
    const share = (ns - (before.has(id) ? before.get(id).ns : 0)) / 1e9 / wall;
    result.all += share;
    result[kind] += share;
  }
  return result;
}

function report(phase, share) {
  const percent = value => (100 * value).toFixed(2);
  console.log(`${phase}: all processes ${percent(share.all)} % of one core (the page's main thread ` +
    `${percent(share.main)}, gamepad polling ${percent(share.gamepad)}, audio ${percent(share.audio)}, ` +
    `the rest ${percent(share.other)})`);
}

// The times from the request of `page`'s load (`load`) to the title on the
// canvas, seen from outside and by the page's clock, over `count` loads.
async function titleTimes(page, load, count) {
  const seen = [];
  const painted = [];
  for (let i = 0; i < count; ++i) {
    const start = Date.now();
    await load();
    while (!(await titleShown(page))) await page.waitForTimeout(2);
    seen.push(Date.now() - start);
    await page.waitForFunction(() => window.titlePainted !== undefined);
    painted.push(Math.round(await page.evaluate(() => window.titlePainted)));
  }
  return {seen, painted};
}

async function main() {
  let total = 0;
  let totalGzipped = 0;
  for (const file of fs.readdirSync(webDir).sort()) {
    const bytes = fs.readFileSync(path.join(webDir, file));
    const gzipped = zlib.gzipSync(bytes, {level: 9}).length;
    total += bytes.length;
    totalGzipped += gzipped;
    console.log(`${file}: ${bytes.length} bytes, ${gzipped} gzipped`);
  }
  console.log(`payload: ${total} bytes as a server sends it that does not compress (python3 -m http.server), ` +
    `${totalGzipped} gzipped`);
  console.log(`load: ${os.loadavg().map(l => l.toFixed(2)).join(" ")} on ${os.cpus().length} cores`);
  const {server, url} = await serve(path.resolve(webDir));
  const browser = await chromium.launch({executablePath: program("KELUMA_CHROMIUM", ["chromium", "chromium-browser"]),
    chromiumSandbox: !(process.getuid && process.getuid() === 0)});
  try {
    const first = [];
    const firstPainted = [];
    for (let i = 0; i < LOADS; ++i) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.addInitScript({content: `(${watchTitle})(${titleOnCanvas})`});
      const {seen, painted} = await titleTimes(page, () => page.goto(url, {waitUntil: "commit"}), 1);
      first.push(seen[0]);
      firstPainted.push(painted[0]);
      await context.close();
    }
    console.log(`first visit, page request to title: median ${median(first)} ms of ${LOADS} loads ` +
      `(${first.join(", ")}); navigation start to the title painted, by the page's clock: median ` +
      `${median(firstPainted)} ms (${firstPainted.join(", ")})`);
    {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.addInitScript({content: `(${watchTitle})(${titleOnCanvas})`});
      await page.goto(url);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      const {seen, painted} = await titleTimes(page, () => page.reload({waitUntil: "commit"}), LOADS);
      console.log(`reload from the service worker, request to title: median ${median(seen)} ms of ${LOADS} ` +
        `(${seen.join(", ")}); by the page's clock: median ${median(painted)} ms (${painted.join(", ")})`);
      await context.close();
    }

    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.state === "waiting");
    await page.keyboard.press("Shift");  // starts the sound, as a player's first key does
    await page.waitForTimeout(3000);
    report("waiting for the name, sound started", await shares(SECONDS));
    await page.keyboard.type("Mops");
    await page.keyboard.press("Enter");
    await page.waitForTimeout(500);
    await page.keyboard.press("n");
    await page.waitForTimeout(3000);
    report("level 1, no key", await shares(SECONDS));
    let walking = true;
    const walk = (async () => {
      for (let i = 0; walking; ++i) {
        const key = i % 2 === 0 ? "ArrowRight" : "ArrowLeft";
        await page.keyboard.down(key);
        await page.waitForTimeout(700);
        await page.keyboard.up(key);
      }
    })();
    report("walking, the arrow keys held", await shares(SECONDS));
    walking = false;
    await walk;
    await page.click("#pause");
    await page.waitForTimeout(1000);
    report("paused", await shares(SECONDS));
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});
