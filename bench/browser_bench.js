"use strict";
// Figures of the browser version as shipped (every file of the folder), in
// headless Chromium, served from 127.0.0.1: the sizes of its files and of
// the whole payload, gzipped; the time from the page's request to the title
// on the canvas, seen from outside (from the request until a look at the
// canvas finds it) and by the page's own clock (from its navigation's start
// until the frame that shows it is painted); and the page's processor time
// (its main thread's tasks, from the DevTools protocol) while the game waits
// for a key and while a level runs with no key pressed.
//
// Usage: node browser_bench.js WEB_DIR NODE_MODULES [SECONDS]
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const {serve} = require("../tests/browser/static_server.js");
const {titleOnCanvas, titleShown} = require("../tests/browser/page_testing.js");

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

// The share of one core that the page's main thread is busy for `seconds`.
async function busyShare(session, seconds) {
  const taskDuration = async () =>
    (await session.send("Performance.getMetrics")).metrics.find(m => m.name === "TaskDuration").value;
  const before = await taskDuration();
  const start = process.hrtime.bigint();
  await new Promise(resolve => setTimeout(resolve, seconds * 1000));
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  return (await taskDuration() - before) / wall;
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
  console.log(`payload: ${total} bytes, ${totalGzipped} gzipped`);
  const {server, url} = await serve(path.resolve(webDir));
  const browser = await chromium.launch({executablePath: "/usr/bin/chromium", args: ["--no-sandbox"]});
  try {
    const loads = [];
    const painted = [];
    for (let i = 0; i < LOADS; ++i) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.addInitScript({content: `(${watchTitle})(${titleOnCanvas})`});
      const start = Date.now();
      await page.goto(url, {waitUntil: "commit"});
      while (!(await titleShown(page))) await page.waitForTimeout(2);
      loads.push(Date.now() - start);
      await page.waitForFunction(() => window.titlePainted !== undefined);
      painted.push(Math.round(await page.evaluate(() => window.titlePainted)));
      await context.close();
    }
    console.log(`page request to title: median ${median(loads)} ms of ${LOADS} loads (${loads.join(", ")})`);
    console.log(`navigation start to the title painted, by the page's clock: median ${median(painted)} ms ` +
      `(${painted.join(", ")})`);

    const page = await browser.newPage();
    const session = await page.context().newCDPSession(page);
    await session.send("Performance.enable");
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.state === "waiting");
    const waiting = await busyShare(session, SECONDS);
    console.log(`CPU while the game waits for a key: ${(100 * waiting).toFixed(2)} % of one core`);
    await page.keyboard.type("Mops");
    await page.keyboard.press("Enter");
    await page.waitForTimeout(500);
    await page.keyboard.press("n");
    await page.waitForTimeout(3000);
    const playing = await busyShare(session, SECONDS);
    console.log(`CPU while level 1 runs: ${(100 * playing).toFixed(2)} % of one core`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});
