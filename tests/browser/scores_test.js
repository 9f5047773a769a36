"use strict";
// No score is lost in the browser: two tabs of the page, each with a game
// that enters a score, one saving while the other plays on a list it read
// before, leave both entries, as the same games played one after the other
// in the plain build do; a tab closed, reloaded or left during a game has
// its score entered as Escape would; storage that is full or forbidden is
// said on the page, and the game plays on. The games run on clocks of the
// test's own.
//
// Usage: node scores_test.js WEB_DIR KELUMA SPRITE_DIR NODE_MODULES
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const t = require("./page_testing.js");

const args = t.testArguments();

// The demo's first level, played by `name`, up to a moment with points;
// `end` follows.
function levelScript(name, end) {
  const lines = fs.readFileSync(t.DEMO, "utf8").split("\n");
  const upTo = lines.indexOf("shot level");
  const played = lines.slice(0, upTo).map(line => (line === "type Mops" ? `type ${name}` : line));
  return played.join("\n") + "\n" + end;
}
const ESCAPE_AND_END = "wait 10\nkey Esc\nwait 100\nkey Enter\n";

// The virtual milliseconds that a script's waits let pass.
function scriptLength(script) {
  return script.split("\n").filter(line => line.startsWith("wait "))
    .reduce((sum, line) => sum + Number(line.slice(5)), 0);
}

// A page of `context` on the context's clock of the test's own, standing
// still, on which the page at `address` loads up to the game's first wait
// for a key; `hidden`: as a tab in the background.
async function pageOnOwnClock(context, address, hidden = false) {
  const page = await context.newPage();
  await page.addInitScript(t.hiddenAtWill, hidden);
  await page.clock.install({time: 0});
  await page.clock.pauseAt(1000);
  await page.goto(address);
  await t.waitForState(page, "waiting", {clock: true});
  return page;
}

// Runs the page's clock on until the game has ended.
async function playToTheEnd(page) {
  for (let i = 0; i < 2000 && (await page.evaluate(() => document.body.dataset.state)) !== "ended"; ++i) {
    await page.clock.runFor(1000);
  }
  assert.strictEqual(await page.evaluate(() => document.body.dataset.state), "ended", "the game ends");
}

async function startingList(context, url) {
  const page = await context.newPage();
  await page.goto(url + "blank.html");
  await page.evaluate(([key, list]) => localStorage.setItem(key, list),
    [t.STORED_LIST, t.highscoreFile().toString("base64")]);
  return page;
}

const scripts = {
  anna: levelScript("Anna", ESCAPE_AND_END),
  bert: levelScript("Bert", ESCAPE_AND_END),
  mitte: levelScript("Mitte", ""),
  mitte_esc: levelScript("Mitte", ESCAPE_AND_END),
};

async function main() {
  const work = t.workFolder();
  const extra = {"/blank.html": path.join(__dirname, "blank.html"), "/demo.txt": t.DEMO};
  for (const [name, text] of Object.entries(scripts)) {
    fs.writeFileSync(path.join(work, name + ".txt"), text);
    extra[`/${name}.txt`] = path.join(work, name + ".txt");
  }
  const sequential = t.headlessFolder(work, "sequential", args.spriteDir, t.highscoreFile());
  t.headless(args.keluma, sequential, path.join(work, "anna.txt"));
  const bothEntered = t.headless(args.keluma, sequential, path.join(work, "bert.txt")).list;
  const names = t.entries(bothEntered).map(entry => entry.split(" ")[0]);
  assert.ok(names.includes("Anna") && names.includes("Bert"), "the games score: " + t.entries(bothEntered));
  const escaped = t.headless(args.keluma, t.headlessFolder(work, "escaped", args.spriteDir, t.highscoreFile()),
    path.join(work, "mitte_esc.txt")).list;
  assert.ok(t.entries(escaped).some(entry => entry.startsWith("Mitte ")), "the game in the middle scores");

  await t.withBrowser(args, async ({browser, url}) => {
    // Bert's tab reads the list and goes to the background, then Anna's
    // game enters her score in the other tab, then Bert's tab is shown
    // again and his game goes on to enter his.
    {
      const context = await browser.newContext();
      await startingList(context, url);
      const bert = await pageOnOwnClock(context, url + "?input=bert.txt", true);
      const anna = await pageOnOwnClock(context, url + "?input=anna.txt");
      await playToTheEnd(anna);
      await t.setHidden(bert, false);
      await playToTheEnd(bert);
      assert.deepStrictEqual(t.entries(await t.storedList(bert)), t.entries(bothEntered),
        "both tabs' scores in the list");
      await context.close();
    }

    // A tab that goes during the game enters its score as Escape would.
    const ENDS = {
      closed: page => page.close(),
      reloaded: page => page.reload(),
      left: page => page.goto(url + "blank.html"),
    };
    for (const [how, end] of Object.entries(ENDS)) {
      const context = await browser.newContext();
      await startingList(context, url);
      const page = await pageOnOwnClock(context, url + "?input=mitte.txt");
      await page.clock.runFor(scriptLength(scripts.mitte) + 10);
      assert.strictEqual(await page.evaluate(() => document.body.dataset.state), "running",
        `${how}: the game still runs`);
      await end(page);
      const next = await context.newPage();
      await next.goto(url + "blank.html");
      assert.deepStrictEqual(t.entries(await t.storedList(next)), t.entries(escaped),
        `the tab ${how} during the game: its score in the list`);
      await context.close();
    }

    // Storage that the page may not use: a message, and the whole game.
    const STORAGE = [
      {what: "full", message: /Speicher des Browsers ist voll/, setUp: () => {
        Storage.prototype.setItem = function () {
          throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        };
      }},
      {what: "forbidden", message: /erlaubt dieser Seite keinen Speicher/, setUp: () => {
        Object.defineProperty(window, "localStorage", {get() {
          throw new DOMException("Access is denied for this document.", "SecurityError");
        }});
      }},
    ];
    for (const storage of STORAGE) {
      const context = await browser.newContext();
      const page = await context.newPage();
      const problems = [];
      page.on("pageerror", error => problems.push(error.message));
      await page.addInitScript(storage.setUp);
      await page.goto(url + "?input=demo.txt&pace=none");
      await t.waitForState(page, "ended");
      assert.match(await page.locator("#note").innerText(), storage.message, `storage ${storage.what}: said`);
      assert.ok(await page.locator("#note").isVisible(), `storage ${storage.what}: the message is shown`);
      assert.match(await t.terminalText(page), /Vielen Dank/, `storage ${storage.what}: the game played to its end`);
      assert.deepStrictEqual(problems, [], `storage ${storage.what}: errors on the page`);
      await context.close();
    }
  }, {extra});
  fs.rmSync(work, {recursive: true, force: true});
}

t.run(main);
