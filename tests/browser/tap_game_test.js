"use strict";
// The whole game by taps alone, on a phone (Chromium's touch emulation, in
// portrait), on a clock of the test's own: the name typed with the device's
// keyboard into the text field the player taps, J tapped for the
// instructions and Return through their pages, Escape at the level and
// Return at the highscore screen to the farewell; then "Noch einmal
// spielen", a second game started at level 3 by its key, a flower taken on
// the cross, the level played until no power reserve is left, N and a
// further key at "Noch ein Spiel( /N)?", Return at the highscore screen to
// the farewell. The screens as in the plain build's headless runs with the
// same keys at the same moments.
//
// Usage: node tap_game_test.js WEB_DIR KELUMA SPRITE_DIR NODE_MODULES
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const t = require("./page_testing.js");

const args = t.testArguments();
const NAME = "Tapper";
// A script that starts the page's clock at noon, as the headless runs'.
const AT_NOON = "# noon\n";
// Long enough for three attempts to use up their power, and GAME OVER.
const ALL_RESERVES_LOST = 200000;
const KEY_NAMES = {Enter: "Enter", Escape: "Esc", ArrowLeft: "Left", ArrowRight: "Right", ArrowDown: "Down"};

// The two games: waits, taps of the touch keys, the name, and shots with
// the rows they are compared in (all, when none are given).
const GAMES = [
  [{wait: 100}, {name: NAME}, {wait: 100}, {tap: "Enter"}, {wait: 100}, {tap: "j"}, {wait: 3000},
   {shot: "instructions"}, {tap: "Enter"}, {wait: 50000}, {tap: "Enter"}, {wait: 2500}, {tap: "Escape"},
   {wait: 500}, {shot: "scores1"}, {tap: "Enter"}, {wait: 200}],
  [{wait: 100}, {name: NAME}, {wait: 100}, {tap: "Enter"}, {wait: 100}, {tap: "3"}, {wait: 2300},
   {tap: "ArrowLeft"}, {wait: 100}, {tap: "ArrowLeft"}, {wait: 100},
   {tap: "ArrowDown"}, {wait: 100}, {tap: "ArrowDown"}, {wait: 100}, {tap: "ArrowDown"}, {wait: 100},
   {tap: "ArrowDown"}, {wait: 100}, {tap: "ArrowRight"}, {wait: 100}, {tap: "ArrowRight"}, {wait: 300},
   {shot: "scored", rows: [0, 14]}, {wait: ALL_RESERVES_LOST}, {shot: "question", rows: [240, 280]},
   {tap: "n"}, {wait: 100}, {tap: "Enter"}, {wait: 500}, {shot: "scores2"}, {tap: "Enter"}, {wait: 200}],
];

function script(steps) {
  return steps.map(step => (step.wait !== undefined ? `wait ${step.wait}` : step.tap ? `key ${KEY_NAMES[step.tap] || step.tap}`
    : step.name ? `type ${step.name}` : `shot ${step.shot}`)).join("\n") + "\n";
}

function pixelsOf(step) {
  if (!step.rows) return undefined;
  return t.rowsFrom(step.rows[0]).slice(0, (step.rows[1] - step.rows[0]) * t.WIDTH);
}

// Plays `steps` by taps on `page`, once its program has started.
async function playByTaps(page, session, work, steps, shots) {
  await page.waitForFunction(() => window.Module && Module.calledRun === true);
  for (const step of steps) {
    if (step.wait !== undefined) await page.clock.runFor(step.wait);
    if (step.tap) await t.tap(page, session, step.tap);
    if (step.name) {
      await page.tap("#line");
      await page.keyboard.type(step.name);
    }
    if (step.shot) await t.waitForScreen(page, work, step.shot, shots[step.shot], {pixels: pixelsOf(step), clock: true});
  }
}

t.run(async () => {
  const work = t.workFolder();
  fs.writeFileSync(path.join(work, "noon.txt"), AT_NOON);
  const reference = t.headlessFolder(work, "headless", args.spriteDir, t.highscoreFile());
  const runs = GAMES.map((steps, i) => {
    fs.writeFileSync(path.join(work, `game${i}.txt`), script(steps));
    return t.headless(args.keluma, reference, path.join(work, `game${i}.txt`));
  });
  assert.ok(runs[1].shots.scored, "the second game's shot");

  await t.withBrowser(args, async ({browser, url}) => {
    const context = await browser.newContext({viewport: {width: 390, height: 844}, isMobile: true, hasTouch: true});
    const {page, problems, session} = await t.touchPageOnOwnClock(context, url, url + "?input=noon.txt");
    for (const [i, steps] of GAMES.entries()) {
      await playByTaps(page, session, work, steps, runs[i].shots);
      await t.waitForState(page, "ended", {clock: true});
      assert.strictEqual(await t.terminalText(page), runs[i].terminal.trim(), `game ${i + 1}: the farewell`);
      if (i + 1 < GAMES.length) await page.tap("#again");
    }
    assert.deepStrictEqual(t.entries(await t.storedList(page)), t.entries(runs[1].list), "the list");
    assert.deepStrictEqual(problems, [], "errors on the page");
    await context.close();
  }, {extra: {"/blank.html": path.join(__dirname, "blank.html"), "/noon.txt": path.join(work, "noon.txt")}});
  fs.rmSync(work, {recursive: true, force: true});
});
