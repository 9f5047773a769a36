"use strict";
// The page in one engine (chromium, firefox or webkit), as its players meet
// it, against headless runs of the plain build: it loads with no error or
// warning on its console; the title appears, and the picture fits at
// 1366x768 and at a phone's size; keys play level 1 to a score, on a clock
// of the test's own, and the list the game saved is the headless run's and
// is the game's again after a reload; a pause holds machine time; the
// service worker plays the page offline; the melody, tapped at the page's
// audio output as it plays, sounds note for note as the headless sound.log
// has it.
//
// Usage: node engines_test.js ENGINE WEB_DIR KELUMA SPRITE_DIR NODE_MODULES
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const t = require("./page_testing.js");
const {launch} = require("./engines.js");
const {serve} = require("./static_server.js");
const {runFor} = require("./test_clock.js");
const {testPageScript, pageProblems} = require("./test_page.js");
const {assertTonesAsLogged, recordedSound} = require("./sound_tap.js");

const [engine, ...rest] = process.argv.slice(2);
const [webDir, keluma, spriteDir, nodeModules] = rest.map(p => path.resolve(p));
const TIMEOUT = 30000;
// The melody under the instructions: the name by a script, then, seconds
// after the sound was started as a player's starts with the name, the J
// typed into the page.
const MELODY = path.join(__dirname, "melody.txt");
const NAME_ONLY = "wait 1500\ntype Mops\nkey Enter\n";
const NAME_TYPED = 4000;
const MELODY_HEARD = 7;
const SIZES = [{name: "laptop", width: 1366, height: 768}, {name: "phone", width: 390, height: 844}];
// A script that starts the page's clock at noon, as the headless runs'.
const AT_NOON = "# noon\n";
// The keys of a game: the name, no instructions, the demo's moves on the
// first level, Escape for the highscore screen and Return.
function gameKeys() {
  const demo = fs.readFileSync(t.DEMO, "utf8").split("\n");
  const moves = demo.slice(demo.indexOf("# Recorded from here on: Mops wins with 2459 points.") + 1,
    demo.indexOf("shot level"));
  return ["wait 100", "type Mops", "wait 100", "key Enter", "wait 100", "key n", ...moves, "wait 300",
    "key Esc", "wait 500", "key Enter"].join("\n") + "\n";
}
const DIGIT_KEYS = {Esc: "Escape", Enter: "Enter"};

// Polls `fn` in the page (real time) until it gives true.
async function waitUntil(page, fn, what, arg) {
  for (const deadline = Date.now() + TIMEOUT; !(await page.evaluate(fn, arg));) {
    assert.ok(Date.now() < deadline, `${engine}: ${what}`);
    await new Promise(resolve => setTimeout(resolve, 50));
  }
}
const inState = state => document.body.dataset.state === state;

// The script's keys typed into the page at their moments on its clock.
async function play(page, script) {
  for (const line of script.trim().split("\n")) {
    const [what, ...words] = line.split(" ");
    if (what === "wait") await runFor(page, Number(words[0]));
    if (what === "type") for (const character of words.join(" ")) await page.press(character);
    if (what === "key") for (const key of words) await page.press(DIGIT_KEYS[key] || key);
  }
}

async function assertNoProblems(page, what) {
  const problems = [...(page.problems || []), ...(await pageProblems(page))];
  assert.deepStrictEqual(problems, [], `${engine}, ${what}: errors or warnings on the page`);
}

async function main() {
  const work = t.workFolder();
  const files = {"start.txt": AT_NOON, "game.txt": gameKeys(),
                 "level.txt": "wait 100\ntype Mops\nkey Enter\nwait 100\nkey n\nwait 2500\n", "name.txt": NAME_ONLY};
  const extra = {"/blank.html": path.join(__dirname, "blank.html")};
  for (const [name, text] of Object.entries(files)) {
    fs.writeFileSync(path.join(work, name), text);
    extra["/" + name] = path.join(work, name);
  }
  const reference = t.headlessFolder(work, "headless", spriteDir, t.highscoreFile());
  const game = t.headless(keluma, reference, path.join(work, "game.txt"));
  assert.ok(t.entries(game.list).some(entry => /^Mops [1-9]/.test(entry)), "the game scores");
  const melody = t.headless(keluma, reference, MELODY).sound;

  const {server, url} = await serve(webDir, extra, "/", testPageScript());
  const browser = await launch(engine, nodeModules);
  try {
    console.log("  the title and the fit");
    // The title, and the picture's fit.
    const page = await browser.newPage();
    for (const size of SIZES) {
      await page.setSize(size.width, size.height);
      await page.goto(url);
      await waitUntil(page, t.titleOnCanvas, "the title appears");
      await waitUntil(page, inState, "the game waits for the name", "waiting");
      const layout = await t.pictureLayout(page);
      t.checkPicture({name: `${engine} ${size.name}`, width: layout.width, height: layout.height}, layout, "");
      assert.ok(layout.scroll.width <= layout.width && layout.scroll.height <= layout.height,
        `${engine} ${size.name}: nothing to scroll`);
    }
    await assertNoProblems(page, "loaded");

    console.log("  a game by keys");
    // A game by keys, on the page's own clock, with the list to start from.
    await page.setSize(1366, 768);
    await page.goto(url + "blank.html");
    await page.evaluate(([key, list]) => localStorage.setItem(key, list),
      [t.STORED_LIST, t.highscoreFile().toString("base64")]);
    await page.goto(url + "?input=start.txt&test-clock");
    await waitUntil(page, () => Boolean(window.Module && Module.calledRun), "the program starts");
    await play(page, files["game.txt"]);
    for (let i = 0; i < 100 && !(await page.evaluate(inState, "ended")); ++i) await runFor(page, 100);
    assert.deepStrictEqual(t.entries(await t.storedList(page)), t.entries(game.list),
      `${engine}: the game's list as the headless run's`);
    await page.goto(url);
    await waitUntil(page, inState, "the game waits for the name after a reload", "waiting");
    const listRead = await page.evaluate(() => btoa(String.fromCharCode(...Module.FS.readFile("/keluma/KELUMA.dat"))));
    assert.deepStrictEqual(t.entries(Buffer.from(listRead, "base64")), t.entries(game.list),
      `${engine}: after a reload, the game has its list`);

    console.log("  a pause");
    // A pause holds machine time; going on, the game plays on.
    await page.goto(url + "?input=level.txt&test-clock");
    await waitUntil(page, () => Boolean(window.Module && Module.calledRun), "the program starts");
    await runFor(page, 3500);
    await page.click("#pause");
    await runFor(page, 1100);
    const stoodAt = await t.machineMs(page);
    await runFor(page, 5000);
    assert.strictEqual(await t.machineMs(page), stoodAt, `${engine}: machine time stands still in a pause`);
    await page.click("#pause");
    for (const deadline = Date.now() + TIMEOUT; await page.evaluate(() => document.body.dataset.paused === "true");) {
      assert.ok(Date.now() < deadline, `${engine}: the game goes on once its sound runs again`);
      await runFor(page, 10);
    }
    await runFor(page, 1000);
    const movedOn = (await t.machineMs(page)) - stoodAt;
    assert.ok(movedOn > 950 && movedOn <= 1020, `${engine}: after the pause the game plays on (${movedOn} ms)`);
    await assertNoProblems(page, "played by keys");

    console.log("  offline");
    // Offline, from the service worker.
    await page.goto(url);
    await waitUntil(page, () => navigator.serviceWorker.controller !== null, "the service worker keeps the page");
    server.offline = true;
    await page.reload();
    await waitUntil(page, inState, "offline, the game waits for the name", "waiting");
    assert.ok(await t.titleShown(page), `${engine}: offline, the title`);
    for (const key of ["O", "f", "f", "Enter"]) await page.press(key);
    await waitUntil(page, () => document.body.dataset.line === "off", "offline, the name is taken");
    server.offline = false;
    await page.close();

    console.log("  the melody");
    // The melody at the audio output, its sound started by a click on the
    // note that asks for one (and suspended in the silence that follows,
    // where the browser resumes quickly).
    const listening = await browser.newPage();
    await listening.goto(url + "?input=name.txt&test-tap");
    await waitUntil(listening, inState, "the melody's page waits", "waiting");
    await listening.click("#sound-note");
    await new Promise(resolve => setTimeout(resolve, NAME_TYPED));
    await listening.press("j");
    await new Promise(resolve => setTimeout(resolve, MELODY_HEARD * 1000));
    assertTonesAsLogged(`${engine}: the melody`, await recordedSound(listening), melody.log);
    await assertNoProblems(listening, "sounding");
    await listening.close();
  } finally {
    await browser.close();
    server.close();
  }
  fs.rmSync(work, {recursive: true, force: true});
}

t.run(main);
