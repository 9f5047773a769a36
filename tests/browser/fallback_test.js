"use strict";
// The page in a browser that lacks features (as older engines and the
// iPhone's do): no full screen for an element, no output stamps of the
// audio context, no container queries. Nothing throws: the picture fits
// its place by the page's script, at 4:3, also after the window changes
// its size; "Vollbild" fills the browser's window with the picture and
// says how to have the game as an app in full screen, and leaves it again;
// the melody, tapped at the audio output, sounds note for note as the
// headless sound.log has it, the audio clock tied from currentTime.
//
// Usage: node fallback_test.js WEB_DIR KELUMA SPRITE_DIR NODE_MODULES
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const t = require("./page_testing.js");
const {assertTonesAsLogged, installTap, recordedSound} = require("./sound_tap.js");

const args = t.testArguments();
const MELODY = path.join(__dirname, "melody.txt");
const MELODY_HEARD = 7;
// The name by a script; the J that starts the melody comes from the test.
const NAME_ONLY = "wait 1500\ntype Mops\nkey Enter\n";

function withoutFeatures() {
  delete Element.prototype.requestFullscreen;
  delete Element.prototype.webkitRequestFullscreen;
  delete AudioContext.prototype.getOutputTimestamp;
  const supports = CSS.supports;
  CSS.supports = (...query) => !/container/.test(query.join(" ")) && supports.apply(CSS, query);
}

async function assertFits(page, what) {
  await page.waitForTimeout(100);
  const layout = await t.pictureLayout(page);
  t.checkPicture({name: what, width: layout.width, height: layout.height}, layout, "");
}

const work = t.workFolder();
fs.writeFileSync(path.join(work, "name.txt"), NAME_ONLY);

t.run(() => t.withBrowser(args, async ({browser, url}) => {
  const melody = t.headless(args.keluma, t.headlessFolder(work, "headless", args.spriteDir), MELODY).sound;
  const page = await browser.newPage({viewport: {width: 1366, height: 768}});
  const problems = [];
  page.on("pageerror", error => problems.push(error.message));
  page.on("console", message => {
    if (message.type() === "error" || message.type() === "warning") problems.push(message.text());
  });
  await page.addInitScript(withoutFeatures);
  await page.addInitScript(installTap);
  await page.goto(url + "?input=name.txt");
  await t.waitForState(page, "waiting");
  assert.ok(await page.evaluate(() => document.getElementById("screen").style.width !== ""),
    "the picture's size comes from the page's script");
  await assertFits(page, "without container queries");
  await page.setViewportSize({width: 390, height: 844});
  await assertFits(page, "without container queries, resized");
  await page.setViewportSize({width: 1366, height: 768});

  await page.click("#fullscreen");
  assert.strictEqual(await page.evaluate(() => document.body.dataset.fill), "on", "Vollbild fills the window");
  assert.match(await page.locator("#screen-note").innerText(), /Home-Bildschirm/, "and says how to have an app");
  assert.ok(!(await page.locator("#pause").isVisible()), "the picture alone, with the button that leaves");
  await assertFits(page, "filling the window");
  await page.click("#fullscreen");
  assert.strictEqual(await page.evaluate(() => document.body.dataset.fill), "off", "Vollbild leaves again");

  await page.click("#sound-note", {force: true});
  await page.waitForFunction(() => document.body.dataset.line === "off" && document.body.dataset.state === "waiting");
  await page.waitForTimeout(1000);
  await page.keyboard.press("j");
  await page.waitForTimeout(MELODY_HEARD * 1000);
  assertTonesAsLogged("the melody without output stamps", await recordedSound(page), melody.log);
  assert.deepStrictEqual(problems, [], "errors or warnings on the page");
}, {extra: {"/name.txt": path.join(work, "name.txt")}}));
