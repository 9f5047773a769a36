"use strict";
// The browser version in headless Chromium, served from 127.0.0.1, against
// headless runs of the plain build: the demo's whole game (all nine levels,
// tools/demo/sieg.txt) ends with the same highscore file; then, after a
// reload, the title shows at the same pixels, typed keys reach the name
// prompt, a gamepad that was there before the page loaded (without an
// event) gives Return there with its A, walks the pug with its cross, and
// its B (Escape) leads from the level to the highscore screen, which shows
// the list the game saved, and Return to the farewell lines on the page.
// The page's sound, tapped at its output as it plays at the real pace: the
// melody note for note as in the headless sound.log, and the devil's chirp
// as in the headless sound.wav, also while the page's main thread is kept
// busy or its processor slowed, and after the page has suspended its
// sound in the silence before; the sound starts with a tap on the note
// that asks for one.
//
// Usage: node browser_test.js WEB_DIR KELUMA SPRITE_DIR NODE_MODULES
const assert = require("assert");
const path = require("path");
const t = require("./page_testing.js");
const {assertTonesAsLogged, assertWithin, installTap, recordedSound, tonesIn, tonesOfLog, wavSound} =
  require("./sound_tap.js");

const args = t.testArguments();
const SCREEN_TIMEOUT = 20000;
const PAD_A = 0;
const PAD_B = 1;
const PAD_RIGHT = 15;
const MELODY = path.join(__dirname, "melody.txt");
const CHIRP = path.join(__dirname, "chirp.txt");
// How long the page's sound is listened to for each script (seconds).
const MELODY_HEARD = 7;
const CHIRP_HEARD = 6.5;
// How far the chirp's zero crossings may lie from those of the headless
// sound.wav (seconds), after its first: 14 of its changes lost or late
// by 1 ms shift the later ones by more.
const CROSSING_TOLERANCE = 0.00005;
// The page hindered: its main thread busy with a task of BUSY_TASK ms
// every BUSY_PERIOD ms, or its processor slowed by SLOWDOWN.
const BUSY_TASK = 40;
const BUSY_PERIOD = 60;
const SLOWDOWN = 4;

// The test pad's button `button` (standard layout) is held while `meanwhile`
// runs.
async function holdButton(page, button, meanwhile) {
  const press = pressed => page.evaluate(([b, p]) => { window.testPad.buttons[b].pressed = p; },
    [button, pressed]);
  await press(true);
  await meanwhile();
  await press(false);
}

// The page plays `script` at the real pace, its sound started by a tap on
// the note that asks for one, hindered ("busy", "slowed") or not. What its
// output played in `seconds`.
async function pageSound(browser, url, script, seconds, hindrance) {
  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", error => problems.push(error.message));
  await page.addInitScript(installTap);
  if (hindrance === "busy") {
    await page.addInitScript(([task, period]) => {
      setInterval(() => {
        const end = performance.now() + task;
        while (performance.now() < end);
      }, period);
    }, [BUSY_TASK, BUSY_PERIOD]);
  }
  if (hindrance === "slowed") {
    const devtools = await page.context().newCDPSession(page);
    await devtools.send("Emulation.setCPUThrottlingRate", {rate: SLOWDOWN});
  }
  await page.goto(url + "?input=" + path.basename(script));
  assert.strictEqual(await page.textContent("#sound-note"), "Für den Ton tippen oder eine Taste drücken");
  await page.click("#sound-note", {force: true});
  await page.waitForFunction(() => getComputedStyle(document.getElementById("sound-note")).visibility === "hidden",
    null, {timeout: SCREEN_TIMEOUT});
  await page.waitForTimeout(seconds * 1000);
  const sound = await recordedSound(page);
  sound.states = await page.evaluate(() => window.testSound.states);
  assert.deepStrictEqual(problems, [], "errors on the page");
  await page.close();
  return sound;
}

// The chirp, a tone of many changes, crosses zero where the headless
// sound.wav does: nothing of it cut, lost or late.
function assertChirpAsRendered(name, got, sound) {
  const index = tonesOfLog(sound.log).findIndex(tone => !tone.steady);
  assert.ok(index >= 0 && index < got.length, `${name}: the chirp is missing`);
  const rendered = tonesIn(wavSound(sound.wav))[index];
  const [played, expected] = [got[index], rendered].map(tone =>
    tone.crossings.map(t => t - tone.crossings[0]));
  assert.ok(Math.abs(played.length - expected.length) <= 1,
    `${name}: the chirp crosses zero ${played.length} times, rendered ${expected.length}`);
  for (let i = 0; i < Math.min(played.length, expected.length); ++i) {
    assertWithin(played[i], expected[i], CROSSING_TOLERANCE, `${name}: the chirp's zero crossing ${i}`);
  }
}

t.run(() => t.withBrowser(args, async ({browser, url, work}) => {
  const reference = t.headlessFolder(work, "headless", args.spriteDir, t.highscoreFile());
  const gameRun = t.headless(args.keluma, reference, t.DEMO);
  assert.notDeepStrictEqual(gameRun.list, t.highscoreFile(), "the demo saves a new list");
  const session = t.headless(args.keluma, reference, path.join(__dirname, "session.txt"));
  const melody = t.headless(args.keluma, reference, MELODY).sound;
  const chirp = t.headless(args.keluma, reference, CHIRP).sound;

  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", error => problems.push(error.message));

  // The list to start from, in the page's storage before the game loads
  // (from a page of the same address without the game).
  await page.goto(url + "blank.html");
  await page.evaluate(([key, b]) => localStorage.setItem(key, b),
    [t.STORED_LIST, t.highscoreFile().toString("base64")]);
  await page.goto(url + "?input=demo.txt&pace=none");
  await t.waitForState(page, "ended");
  assert.deepStrictEqual(await t.storedList(page), gameRun.list,
    "the demo in the browser saves the list the headless run saves");
  assert.strictEqual(await t.terminalText(page), gameRun.terminal.trim(), "the farewell lines on the page");

  // Reloaded, and played by hand: keys, and a gamepad's buttons.
  await page.addInitScript(() => {
    const buttons = Array.from({length: 17}, () => ({pressed: false, value: 0}));
    window.testPad = {id: "test pad", index: 0, connected: true, mapping: "standard", buttons,
                      axes: [0, 0, 0, 0]};
    navigator.getGamepads = () => [window.testPad];
  });
  await page.goto(url);
  await t.waitForScreen(page, work, "prompt", session.shots.prompt);
  await t.waitForState(page, "waiting");
  await page.keyboard.type("Mops");
  await t.waitForScreen(page, work, "name", session.shots.name);
  await holdButton(page, PAD_A, () => t.waitForScreen(page, work, "question", session.shots.question));
  await page.keyboard.press("n");
  await t.waitForScreen(page, work, "banner", session.shots.banner);
  // The pug's step, where the devils are not yet.
  const step = t.pixelsChanged(session.shots.field, session.shots.walk);
  await t.waitForScreen(page, work, "field", session.shots.field, {pixels: step});
  await holdButton(page, PAD_RIGHT,
    () => t.waitForScreen(page, work, "walk", session.shots.walk, {pixels: step}));
  await holdButton(page, PAD_B, () => t.waitForScreen(page, work, "scores", session.shots.scores));
  await page.keyboard.press("Enter");
  await t.waitForState(page, "ended");
  assert.strictEqual(await t.terminalText(page), session.terminal.trim(), "the farewell lines on the page");
  assert.deepStrictEqual(await t.storedList(page), gameRun.list,
    "a game without points leaves the list as it was");
  assert.deepStrictEqual(problems, [], "errors on the page");

  // The sound, as it leaves the page.
  for (const hindrance of [null, "busy"]) {
    const name = "the melody" + (hindrance ? ", the page " + hindrance : "");
    const heard = await pageSound(browser, url, MELODY, MELODY_HEARD, hindrance);
    assertTonesAsLogged(name, heard, melody.log);
  }
  for (const hindrance of ["busy", "slowed"]) {
    const name = "the devil's chirp, the page " + hindrance;
    const heard = await pageSound(browser, url, CHIRP, CHIRP_HEARD, hindrance);
    assert.ok(heard.states.join(" ").includes("suspended running suspended running"),
      `${name}: the sound's context suspended in the silence before the chirp (after the trial of its resume), and resumed (${heard.states})`);
    assertChirpAsRendered(name, assertTonesAsLogged(name, heard, chirp.log), chirp);
  }
}, {extra: {"/demo.txt": t.DEMO, "/melody.txt": MELODY, "/chirp.txt": CHIRP,
            "/blank.html": path.join(__dirname, "blank.html")}}));
