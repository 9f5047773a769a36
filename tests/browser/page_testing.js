"use strict";
// What the browser tests share: the page served from 127.0.0.1 in headless
// Chromium, the plain build's headless runs to compare it with, its canvas
// and its stored highscore list.
const assert = require("assert");
const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const {serve} = require("./static_server.js");
const {program} = require("./engines.js");

const WIDTH = 640;
const HEIGHT = 350;
const SCREEN_TIMEOUT = 20000;
const DEMO = path.join(__dirname, "..", "..", "tools", "demo", "sieg.txt");
const STORED_LIST = "keluma:KELUMA.dat";

// The arguments of every browser test: WEB_DIR KELUMA SPRITE_DIR NODE_MODULES.
function testArguments() {
  const [webDir, keluma, spriteDir, nodeModules] = process.argv.slice(2).map(p => path.resolve(p));
  return {webDir, keluma, spriteDir, chromium: require(path.join(nodeModules, "playwright-core")).chromium};
}

// A fresh folder for a test's files.
function workFolder() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "keluma-browser-"));
}

// A folder with the sprite files for headless runs, and a highscore list
// if one is given.
function headlessFolder(work, name, spriteDir, list = null) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  for (const file of fs.readdirSync(spriteDir).filter(f => f.endsWith(".pic"))) {
    fs.copyFileSync(path.join(spriteDir, file), path.join(dir, file));
  }
  if (list) fs.writeFileSync(path.join(dir, "KELUMA.dat"), list);
  return dir;
}

// A highscore list to start from.
function highscoreFile() {
  const names = ["Rex", "Susi", "Bo", "Lena", "Tim", "Zoe", "Ida", "Max", "Ute", "Kai"];
  const bytes = Buffer.alloc(15 * names.length);
  names.forEach((name, i) => {
    bytes[15 * i] = name.length;
    bytes.write(name, 15 * i + 1, "latin1");
    bytes.writeInt32LE(100 - 11 * i, 15 * i + 11);
  });
  return bytes;
}

// The entries of a highscore file, "NAME POINTS".
function entries(list) {
  const result = [];
  for (let i = 0; i + 15 <= list.length; i += 15) {
    result.push(list.toString("latin1", i + 1, i + 1 + list[i]).trim() + " " + list.readInt32LE(i + 11));
  }
  return result;
}

// The plain build's headless run of `script` in `dir`: its shots (RGB), what
// it wrote on the terminal, the highscore file it left, and its sound.
function headless(keluma, dir, script) {
  const captures = path.join(dir, "captures-" + path.basename(script, ".txt"));
  const result = childProcess.spawnSync(keluma, [], {
    cwd: dir,
    env: {...process.env, KELUMA_VIDEO: "headless", KELUMA_INPUT: script, KELUMA_CAPTURE: captures},
    encoding: "utf8",
  });
  assert.strictEqual(result.status, 0, `headless ${script}: exit ${result.status}\n${result.stderr}`);
  const shots = {};
  for (const file of fs.readdirSync(captures).filter(f => f.endsWith(".png"))) {
    shots[path.basename(file, ".png")] =
      childProcess.execFileSync("convert", [path.join(captures, file), "-depth", "8", "rgb:-"]);
  }
  const listFile = path.join(dir, "KELUMA.dat");
  const sound = {
    log: fs.readFileSync(path.join(captures, "sound.log"), "utf8"),
    wav: fs.readFileSync(path.join(captures, "sound.wav")),
  };
  return {shots, terminal: result.stdout, list: fs.existsSync(listFile) ? fs.readFileSync(listFile) : null,
          sound};
}

async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const rgba = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < rgba.length; i += 4) {
      text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
    return btoa(text);
  });
  return Buffer.from(base64, "base64");
}

// In the page: whether its canvas shows the title's green "** K E L U M A **".
function titleOnCanvas() {
  const canvas = document.getElementById("screen");
  const row = canvas.getContext("2d").getImageData(0, 121, canvas.width, 12).data;
  for (let i = 0; i < row.length; i += 4) {
    if (row[i] === 0 && row[i + 1] === 0xaa && row[i + 2] === 0) return true;
  }
  return false;
}

function titleShown(page) {
  return page.evaluate(titleOnCanvas);
}

const ALL_PIXELS = Array.from({length: WIDTH * HEIGHT}, (_, i) => i);

// The pixels of the rows from `top` to the bottom.
function rowsFrom(top) {
  return ALL_PIXELS.slice(WIDTH * top);
}

// The pixels in which two shots differ.
function pixelsChanged(before, after) {
  return ALL_PIXELS.filter(i => differingPixels(before, after, [i]) > 0);
}

function differingPixels(actual, expected, pixels) {
  let count = 0;
  for (const i of pixels) {
    if (actual[3 * i] !== expected[3 * i] || actual[3 * i + 1] !== expected[3 * i + 1] ||
        actual[3 * i + 2] !== expected[3 * i + 2]) {
      ++count;
    }
  }
  return count;
}

// The canvas shows `expected` (in the pixels given); its picture goes
// beside the test's files when it does not. With a clock of the test's own
// (`clock`), that clock moves on in steps until it does; otherwise real
// time passes, as the game runs on.
async function waitForScreen(page, work, name, expected, {pixels = ALL_PIXELS, clock = false} = {}) {
  const deadline = Date.now() + SCREEN_TIMEOUT;
  let differing = -1;
  let actual = null;
  while (Date.now() < deadline) {
    actual = await canvasRgb(page);
    differing = differingPixels(actual, expected, pixels);
    if (differing === 0) return;
    if (clock) await page.clock.runFor(20);
    else await page.waitForTimeout(50);
  }
  const file = path.join(work, `browser-${name}.rgb`);
  fs.writeFileSync(file, actual);
  assert.fail(`${name}: ${differing} pixels of the canvas differ from the headless shot (${file})`);
}

// The page comes to `state`. With a clock of the test's own (`clock`), that
// clock moves on in steps until it does (the page paints frames on it);
// otherwise real time passes.
async function waitForState(page, state, {clock = false} = {}) {
  if (!clock) {
    await page.waitForFunction(s => document.body.dataset.state === s, state, {timeout: SCREEN_TIMEOUT});
    return;
  }
  const deadline = Date.now() + SCREEN_TIMEOUT;
  while (!(await page.evaluate(s => document.body.dataset.state === s, state))) {
    assert.ok(Date.now() < deadline, `the page comes to the state ${state}`);
    await page.clock.runFor(20);
  }
}

// Whether `box` lies within a viewport of `width` x `height`.
function inside(box, width, height) {
  return box.left >= -0.5 && box.top >= -0.5 && box.right <= width + 0.5 && box.bottom <= height + 0.5;
}
// The picture whole in the viewport, at 4:3, centred in its stage and
// filling it in one direction.
function checkPicture(screen, measured, what) {
  const {canvas, stage} = measured;
  const where = `${screen.name} (${screen.width}x${screen.height}) ${what}`;
  assert.ok(inside(canvas, screen.width, screen.height), `${where}: the picture is whole on the screen`);
  assert.ok(Math.abs(canvas.width / canvas.height - 4 / 3) < 0.01,
    `${where}: the picture at 4:3, not ${canvas.width}x${canvas.height}`);
  assert.ok(Math.abs(canvas.width - stage.width) <= 1 || Math.abs(canvas.height - stage.height) <= 1,
    `${where}: the picture as large as its place allows`);
  assert.ok(Math.abs(canvas.left + canvas.right - stage.left - stage.right) <= 2 &&
            Math.abs(canvas.top + canvas.bottom - stage.top - stage.bottom) <= 2,
    `${where}: the picture centred`);
}

// The picture's box and its stage's, the viewport's size and what the page
// would scroll, in the page.
function pictureLayout(page) {
  return page.evaluate(() => {
    const box = element => {
      const r = element.getBoundingClientRect();
      return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
    };
    const root = document.documentElement;
    return {canvas: box(document.getElementById("screen")), stage: box(document.getElementById("stage")),
            width: innerWidth, height: innerHeight, scroll: {width: root.scrollWidth, height: root.scrollHeight}};
  });
}

async function storedList(page) {
  const stored = await page.evaluate(key => localStorage.getItem(key), STORED_LIST);
  return stored === null ? null : Buffer.from(stored, "base64");
}

function terminalText(page) {
  return page.evaluate(() => document.getElementById("terminal").innerText.trim());
}

// The machine time the program last told the page, in milliseconds.
function machineMs(page) {
  return page.evaluate(() => kelumaControls.machineMs);
}

// An init script: the tab is hidden (as in the background) while
// window.testHidden is true, `hidden` at first; setHidden changes it.
function hiddenAtWill(hidden) {
  window.testHidden = hidden;
  Object.defineProperty(Document.prototype, "hidden", {get: () => window.testHidden, configurable: true});
  Object.defineProperty(Document.prototype, "visibilityState",
    {get: () => (window.testHidden ? "hidden" : "visible"), configurable: true});
}
function setHidden(page, hidden) {
  return page.evaluate(h => {
    window.testHidden = h;
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// A finger on the control for `key`, and lifted.
async function touchDown(page, session, key) {
  const box = await page.locator(`.touch button[data-key="${key}"]`).boundingBox();
  assert.ok(box, `the control ${key} is shown`);
  await session.send("Input.dispatchTouchEvent",
    {type: "touchStart", touchPoints: [{x: box.x + box.width / 2, y: box.y + box.height / 2}]});
}
function touchUp(session) {
  return session.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
}
async function tap(page, session, key) {
  await touchDown(page, session, key);
  await touchUp(session);
}

// A page of `context` with touch input (a DevTools session for it), the
// highscore list to start from in its storage (from blank.html beside
// it), on a clock of the test's own that stands still, loading `address`;
// its errors are kept.
async function touchPageOnOwnClock(context, url, address) {
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", error => problems.push(error.message));
  const session = await context.newCDPSession(page);
  await page.goto(url + "blank.html");
  await page.evaluate(([key, list]) => localStorage.setItem(key, list),
    [STORED_LIST, highscoreFile().toString("base64")]);
  await page.clock.install({time: 0});
  await page.clock.pauseAt(1000);
  await page.goto(address);
  return {page, problems, session};
}

// Runs `test` with the page served (with `extra` addresses, under `prefix`)
// and Chromium started (found on PATH or named by KELUMA_CHROMIUM, its
// sandbox on but for root); the test's files are removed when it passes.
async function withBrowser(args, test, {extra = {}, prefix = "/"} = {}) {
  const work = workFolder();
  const {server, url} = await serve(args.webDir, extra, prefix);
  const browser = await args.chromium.launch({executablePath: program("KELUMA_CHROMIUM", ["chromium", "chromium-browser"]),
    chromiumSandbox: !(process.getuid && process.getuid() === 0)});
  try {
    await test({browser, url, work});
  } catch (error) {
    console.error(`(files in ${work})`);
    throw error;
  } finally {
    await browser.close();
    server.close();
  }
  fs.rmSync(work, {recursive: true, force: true});
}

// Runs a test's main function, failing the process on any error.
function run(main) {
  main().catch(error => {
    console.error(error.stack || error.message || error);
    process.exit(1);
  });
}

module.exports = {
  WIDTH, HEIGHT, DEMO, STORED_LIST, testArguments, workFolder, headlessFolder, highscoreFile, entries,
  headless, canvasRgb, inside, checkPicture, pictureLayout, titleOnCanvas, titleShown, rowsFrom, pixelsChanged, waitForScreen, waitForState, storedList, terminalText, machineMs,
  hiddenAtWill, setHidden, touchDown, touchUp, tap, touchPageOnOwnClock, withBrowser, run,
};
