"use strict";
// A phone plays, with Chromium's touch emulation, in portrait and in
// landscape, on a clock of the test's own: the name typed with the device's
// keyboard into the text field, tapped for it (an umlaut reaches
// the game in its code page; a character the code page lacks goes from the
// field as from the game, so that a Backspace after it takes the same
// character from both), Return tapped, the demo's first level played
// with taps on the cross, a control held for a walk (its key repeats as a
// held key does), Escape tapped for the highscore screen and Return for the
// end: the screens and the list as in the plain build with the same keys
// at the same moments. A key of a keyboard (not one typed into the field)
// hides the touch controls, the button brings them back.
//
// Usage: node touch_test.js WEB_DIR KELUMA SPRITE_DIR NODE_MODULES
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const t = require("./page_testing.js");

const args = t.testArguments();
const NAME = "Jörg";
const NAME_IN_CODE_PAGE = "J\x94rg";  // as the highscore file holds it
const HOLD_MS = 650;  // the first repeat after 500 ms, the next after 600
// The pug's step is over, and the page has shown it, this long after a move.
const SETTLE_MS = 300;
const DIGIT_ARROWS = {"8": "Up", "2": "Down", "4": "Left", "6": "Right"};
const CONTROL = {Up: "ArrowUp", Down: "ArrowDown", Left: "ArrowLeft", Right: "ArrowRight"};
// The rows of the field, without the status line and the power bar, which
// a moment's difference of the clocks' start may change.
const FIELD_TOP = 25;

// The demo's start: the name and its Return (given by the test), the
// instructions under the melody; then its first level's moves, as steps.
function demo() {
  const lines = fs.readFileSync(t.DEMO, "utf8").split("\n");
  const recorded = lines.indexOf("# Recorded from here on: Mops wins with 2459 points.");
  const start = lines.slice(0, recorded);
  const moves = lines.slice(recorded + 1, lines.indexOf("shot level")).map(line => {
    const [what, value] = line.split(" ");
    return what === "wait" ? {wait: Number(value)} : {key: DIGIT_ARROWS[value]};
  });
  // The virtual milliseconds up to the first move: the start's, the level's
  // banner's.
  let banner = 0;
  while (moves[0].wait) banner += moves.shift().wait;
  let length = banner;
  for (const line of start) if (line.startsWith("wait ")) length += Number(line.slice(5));
  return {start, banner, moves, length};
}

// The headless script of the same game, with the walk's repeats typed at
// the typematic's moments.
function referenceScript({start, banner, moves}) {
  const lines = start.map(line => (line === "type Mops" ? `type ${NAME}` : line));
  lines.splice(lines.indexOf("shot title"), 1, "shot name");
  lines.push(`wait ${banner}`);
  for (const move of moves) lines.push(move.wait ? `wait ${move.wait}` : `key ${move.key}`);
  lines.push(`wait ${SETTLE_MS}`, "shot moved", "key Down", "wait 500", "key Down", "wait 100", "key Down",
    `wait ${HOLD_MS - 600}`, `wait ${SETTLE_MS}`, "shot walked", "key Esc", "wait 100", "shot scores",
    "key Enter");
  return lines.join("\n") + "\n";
}

// The page's script: the demo's start without the name and its Return,
// which the test gives by touch.
function pageScript({start}) {
  const lines = start.filter(line => line !== "type Mops");
  lines.splice(lines.indexOf("key Enter"), 1);
  return lines.join("\n") + "\n";
}

t.run(async () => {
  const work = t.workFolder();
  const steps = demo();
  fs.writeFileSync(path.join(work, "reference.txt"), referenceScript(steps));
  fs.writeFileSync(path.join(work, "touch.txt"), pageScript(steps));
  const reference = t.headless(args.keluma,
    t.headlessFolder(work, "headless", args.spriteDir, t.highscoreFile()), path.join(work, "reference.txt"));
  assert.ok(t.entries(reference.list).some(entry => entry.startsWith(NAME_IN_CODE_PAGE + " ")),
    "the game scores");

  const field = t.rowsFrom(FIELD_TOP);
  await t.withBrowser(args, async ({browser, url}) => {
    for (const viewport of [{width: 390, height: 844}, {width: 844, height: 390}]) {
      const where = `${viewport.width}x${viewport.height}`;
      const context = await browser.newContext({viewport, isMobile: true, hasTouch: true});
      const {page, problems, session} = await t.touchPageOnOwnClock(context, url, url + "?input=touch.txt");
      await t.waitForState(page, "waiting", {clock: true});

      await page.clock.runFor(100);
      assert.notStrictEqual(await page.evaluate(() => document.activeElement.id), "line",
        `${where}: the device's keyboard waits to be asked for`);
      await page.tap("#line");
      assert.strictEqual(await page.evaluate(() => document.activeElement.id), "line",
        `${where}: a tap on the text field takes the name`);
      // The name and a character the code page lacks; a Backspace, which
      // takes the name's last letter, typed again.
      for (const [keys, field] of [[NAME + "\u20ac", NAME], ["Backspace", NAME.slice(0, -1)],
        [NAME.slice(-1), NAME]]) {
        if (keys === "Backspace") await page.keyboard.press(keys);
        else await page.keyboard.type(keys);
        assert.strictEqual(await page.inputValue("#line"), field, `${where}: the field after ${keys}`);
      }
      await page.clock.runFor(100);
      await t.waitForScreen(page, work, `${where}-name`, reference.shots.name, {clock: false});
      await t.tap(page, session, "Enter");
      assert.ok(!(await page.locator("#line").isVisible()), `${where}: the field goes with the line input`);

      // The instructions, by the script; then the level, by touch.
      await page.clock.runFor(steps.length - 200);
      for (const move of steps.moves) {
        if (move.wait) await page.clock.runFor(move.wait);
        else await t.tap(page, session, CONTROL[move.key]);
      }
      await page.clock.runFor(SETTLE_MS);
      await t.waitForScreen(page, work, `${where}-moved`, reference.shots.moved, {pixels: field});
      await t.touchDown(page, session, "ArrowDown");
      await page.clock.runFor(HOLD_MS);
      await t.touchUp(session);
      await page.clock.runFor(SETTLE_MS);
      await t.waitForScreen(page, work, `${where}-walked`, reference.shots.walked, {pixels: field});
      await t.tap(page, session, "Escape");
      await page.clock.runFor(100);
      await t.waitForScreen(page, work, `${where}-scores`, reference.shots.scores, {clock: true});
      await t.tap(page, session, "Enter");
      await page.clock.runFor(100);
      await t.waitForState(page, "ended");
      assert.deepStrictEqual(t.entries(await t.storedList(page)), t.entries(reference.list),
        `${where}: the score of the game played by touch in the list`);
      assert.deepStrictEqual(problems, [], `${where}: errors on the page`);
      await context.close();
    }

    // A keyboard's key hides the touch controls; the button shows them.
    const context = await browser.newContext({viewport: {width: 844, height: 390}, isMobile: true, hasTouch: true});
    const page = await context.newPage();
    await page.goto(url);
    await t.waitForState(page, "waiting");
    const cross = page.locator("#pad");
    assert.ok(await cross.isVisible(), "the cross on a touch screen");
    await page.focus("#screen");
    await page.keyboard.press("Shift");
    assert.ok(!(await cross.isVisible()), "a keyboard's key hides the cross");
    await page.click("#touch");
    assert.ok(await cross.isVisible(), "the button brings the cross back");
    await context.close();
  }, {extra: {"/blank.html": path.join(__dirname, "blank.html"), "/touch.txt": path.join(work, "touch.txt")}});
  fs.rmSync(work, {recursive: true, force: true});
});
