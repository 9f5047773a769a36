"use strict";
// The browser version in headless Chromium, served from 127.0.0.1, against
// headless runs of the plain build: the demo's whole game (all nine levels,
// tools/demo/sieg.txt) ends with the same highscore file; then, after a
// reload, the title shows at the same pixels, typed keys reach the name
// prompt, a gamepad's A gives Return there, and its B (Escape) leads from
// the level to the highscore screen, which shows the list the game saved,
// and Return to the farewell lines on the page.
//
// Usage: node browser_test.js WEB_DIR KELUMA SPRITE_DIR NODE_MODULES
const assert = require("assert");
const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const {serve} = require("./static_server.js");

const [webDir, keluma, spriteDir, nodeModules] = process.argv.slice(2).map(p => path.resolve(p));
const {chromium} = require(path.join(nodeModules, "playwright-core"));

const WIDTH = 640;
const HEIGHT = 350;
const SCREEN_TIMEOUT = 20000;
const PAD_A = 0;
const PAD_B = 1;
const DEMO = path.join(__dirname, "..", "..", "tools", "demo", "sieg.txt");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "keluma-browser-"));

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

// The plain build's headless run of `script` in `dir`: its shots (RGB) and
// what it wrote on the terminal.
function headless(dir, script) {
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
  return {shots, terminal: result.stdout};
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

function differingPixels(actual, expected, rows) {
  let count = 0;
  for (let i = 0; i < WIDTH * rows; ++i) {
    if (actual[3 * i] !== expected[3 * i] || actual[3 * i + 1] !== expected[3 * i + 1] ||
        actual[3 * i + 2] !== expected[3 * i + 2]) {
      ++count;
    }
  }
  return count;
}

// Waits until the canvas shows `expected` (its first `rows` rows); the
// canvas's last picture goes beside the test's files when it does not.
async function waitForScreen(page, name, expected, rows = HEIGHT) {
  const deadline = Date.now() + SCREEN_TIMEOUT;
  let differing = -1;
  let actual = null;
  while (Date.now() < deadline) {
    actual = await canvasRgb(page);
    differing = differingPixels(actual, expected, rows);
    if (differing === 0) return;
    await page.waitForTimeout(50);
  }
  const file = path.join(work, `browser-${name}.rgb`);
  fs.writeFileSync(file, actual);
  assert.fail(`${name}: ${differing} pixels of the canvas differ from the headless shot (${file})`);
}

// The test pad's button `button` (standard layout) is held while `meanwhile`
// runs.
async function holdButton(page, button, meanwhile) {
  const press = pressed => page.evaluate(([b, p]) => { window.testPad.buttons[b].pressed = p; },
    [button, pressed]);
  await press(true);
  await meanwhile();
  await press(false);
}

function waitForState(page, state) {
  return page.waitForFunction(s => document.body.dataset.state === s, state,
    {timeout: SCREEN_TIMEOUT});
}

function storedHighscores(page) {
  return page.evaluate(() => localStorage.getItem("keluma:KELUMA.dat"));
}

async function main() {
  const reference = path.join(work, "headless");
  fs.mkdirSync(reference);
  for (const file of fs.readdirSync(spriteDir).filter(f => f.endsWith(".pic"))) {
    fs.copyFileSync(path.join(spriteDir, file), path.join(reference, file));
  }
  fs.writeFileSync(path.join(reference, "KELUMA.dat"), highscoreFile());
  const gameRun = headless(reference, DEMO);
  const afterGame = fs.readFileSync(path.join(reference, "KELUMA.dat"));
  assert.notDeepStrictEqual(afterGame, highscoreFile(), "the demo saves a new list");
  const session = headless(reference, path.join(__dirname, "session.txt"));

  const blank = path.join(work, "blank.html");
  fs.writeFileSync(blank, "<!DOCTYPE html><title>blank</title>\n");
  const {server, url} = await serve(webDir, {"/demo.txt": DEMO, "/blank.html": blank});
  const browser = await chromium.launch({executablePath: "/usr/bin/chromium", args: ["--no-sandbox"]});
  try {
    const page = await browser.newPage();
    const problems = [];
    page.on("pageerror", error => problems.push(error.message));

    // The list to start from, in the page's storage before the game loads
    // (from a page of the same address without the game).
    await page.goto(url + "blank.html");
    await page.evaluate(b => localStorage.setItem("keluma:KELUMA.dat", b),
      highscoreFile().toString("base64"));
    await page.goto(url + "?input=demo.txt&pace=none");
    await waitForState(page, "ended");
    assert.deepStrictEqual(Buffer.from(await storedHighscores(page), "base64"), afterGame,
      "the demo in the browser saves the list the headless run saves");
    assert.strictEqual(await page.evaluate(() => document.getElementById("terminal").innerText.trim()),
      gameRun.terminal.trim(), "the farewell lines on the page");

    // Reloaded, and played by hand: keys, and a gamepad's buttons.
    await page.addInitScript(() => {
      const buttons = Array.from({length: 17}, () => ({pressed: false, value: 0}));
      window.testPad = {id: "test pad", index: 0, connected: true, mapping: "standard", buttons,
                        axes: [0, 0, 0, 0]};
      navigator.getGamepads = () => [window.testPad];
    });
    await page.goto(url);
    await waitForScreen(page, "prompt", session.shots.prompt);
    await waitForState(page, "waiting");
    await page.evaluate(() => window.dispatchEvent(new Event("gamepadconnected")));
    await page.keyboard.type("Mops");
    await waitForScreen(page, "name", session.shots.name);
    await holdButton(page, PAD_A, () => waitForScreen(page, "question", session.shots.question));
    await page.keyboard.press("n");
    await waitForScreen(page, "banner", session.shots.banner);
    await holdButton(page, PAD_B, () => waitForScreen(page, "scores", session.shots.scores));
    await page.keyboard.press("Enter");
    await waitForState(page, "ended");
    assert.strictEqual(await page.evaluate(() => document.getElementById("terminal").innerText.trim()),
      session.terminal.trim(), "the farewell lines on the page");
    assert.deepStrictEqual(Buffer.from(await storedHighscores(page), "base64"), afterGame,
      "a game without points leaves the list as it was");
    assert.deepStrictEqual(problems, [], "errors on the page");
  } finally {
    await browser.close();
    server.close();
  }
  fs.rmSync(work, {recursive: true, force: true});
}

main().catch(error => {
  console.error(error.message || error);
  console.error(`(files in ${work})`);
  process.exit(1);
});
