"use strict";
// In a private window whose storage the page may not use, the list is kept
// while the page is open: a game (the demo's) enters its score, "Noch einmal spielen"
// starts the game anew in the page, without a reload, and the second game's
// list holds both scores, as the same two games played one after the other
// in the plain build leave it.
//
// Usage: node private_test.js WEB_DIR KELUMA SPRITE_DIR NODE_MODULES
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const t = require("./page_testing.js");

const args = t.testArguments();

function forbidStorage() {
  Object.defineProperty(window, "localStorage", {get() {
    throw new DOMException("Access is denied for this document.", "SecurityError");
  }});
}

// The highscore file the program in the page holds now.
async function listInPage(page) {
  const base64 = await page.evaluate(() => btoa(String.fromCharCode(...Module.FS.readFile("/keluma/KELUMA.dat"))));
  return Buffer.from(base64, "base64");
}

t.run(async () => {
  const work = t.workFolder();
  const script = t.DEMO;
  const sequential = t.headlessFolder(work, "sequential", args.spriteDir);
  const first = t.headless(args.keluma, sequential, script).list;
  const both = t.headless(args.keluma, sequential, script).list;
  assert.strictEqual(t.entries(both).filter(entry => entry.startsWith("Mops ")).length, 2,
    "both games enter a score: " + t.entries(both));

  await t.withBrowser(args, async ({browser, url}) => {
    const page = await browser.newPage();
    const problems = [];
    page.on("pageerror", error => problems.push(error.message));
    await page.addInitScript(forbidStorage);
    const loads = [];
    page.on("load", () => loads.push(page.url()));
    await page.goto(url + "?input=demo.txt&pace=none");
    await t.waitForState(page, "ended");
    assert.deepStrictEqual(t.entries(await listInPage(page)), t.entries(first), "the first game's list");
    assert.match(await page.locator("#note").innerText(), /erlaubt dieser Seite keinen Speicher/,
      "the page says that it may keep no list");

    await page.click("#again");
    await page.waitForFunction(() => document.body.dataset.state !== "ended");
    await t.waitForState(page, "ended");
    assert.deepStrictEqual(t.entries(await listInPage(page)), t.entries(both),
      "the second game, started anew in the page, has the first game's score in its list");
    assert.strictEqual(loads.length, 1, "the page was not loaded again");
    assert.match(await t.terminalText(page), /^KELUMA - Idee/, "the second game's farewell alone on the page");
    assert.deepStrictEqual(problems, [], "errors on the page");
  }, {extra: {"/demo.txt": script}});
  fs.rmSync(work, {recursive: true, force: true});
});
