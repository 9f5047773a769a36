"use strict";
// The page at the sizes of real screens, as a player meets it: the picture
// whole, at 4:3, centred and as large as its place allows, every control of
// the page on the screen beside it and nothing to scroll; the touch controls
// on touch screens only; full screen keeps 4:3 on wide, square and portrait
// screens. The canvas has its accessible name, the page its language.
//
// Usage: node layout_test.js WEB_DIR KELUMA SPRITE_DIR NODE_MODULES
const assert = require("assert");
const t = require("./page_testing.js");

const args = t.testArguments();

const SCREENS = [
  {name: "desktop 16:9", width: 1920, height: 1080, touch: false, fullscreen: true},
  {name: "laptop", width: 1366, height: 768, touch: false},
  {name: "small laptop", width: 1280, height: 720, touch: false},
  {name: "5:4 monitor", width: 1280, height: 1024, touch: false, fullscreen: true},
  {name: "tablet portrait", width: 1024, height: 1366, touch: true},
  {name: "phone portrait", width: 390, height: 844, touch: true, fullscreen: true},
  {name: "phone landscape", width: 844, height: 390, touch: true},
];

// The boxes of the canvas, its stage, and of every control shown.
function boxes(page) {
  return page.evaluate(() => {
    const box = element => {
      const r = element.getBoundingClientRect();
      return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
              name: element.id || element.textContent.trim()};
    };
    const controls = [...document.querySelectorAll("#bar button, .touch button, #hint")]
      .filter(element => element.getClientRects().length > 0).map(box);
    const root = document.documentElement;
    return {
      canvas: box(document.getElementById("screen")),
      stage: box(document.getElementById("stage")),
      controls,
      touch: document.querySelector("#pad button").getClientRects().length > 0,
      scroll: {width: root.scrollWidth, height: root.scrollHeight},
    };
  });
}

function overlap(a, b) {
  return a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
}

t.run(() => t.withBrowser(args, async ({browser, url}) => {
  for (const screen of SCREENS) {
    const context = await browser.newContext({
      viewport: {width: screen.width, height: screen.height},
      isMobile: screen.touch, hasTouch: screen.touch,
    });
    const page = await context.newPage();
    await page.goto(url);
    await t.waitForState(page, "waiting");

    const measured = await boxes(page);
    t.checkPicture(screen, measured, "in the page");
    assert.ok(Math.abs(measured.canvas.left + measured.canvas.right - screen.width) <= 2,
      `${screen.name}: the picture centred on the screen`);
    assert.strictEqual(measured.touch, screen.touch, `${screen.name}: touch controls shown on touch screens`);
    for (const control of measured.controls) {
      assert.ok(t.inside(control, screen.width, screen.height), `${screen.name}: "${control.name}" on the screen`);
      assert.ok(!overlap(control, measured.canvas), `${screen.name}: "${control.name}" beside the picture`);
    }
    assert.ok(measured.scroll.width <= screen.width && measured.scroll.height <= screen.height,
      `${screen.name}: nothing to scroll (${measured.scroll.width}x${measured.scroll.height})`);
    if (screen.touch) {
      const thumb = measured.controls.filter(c => ["▲", "▼", "◀", "▶", "Return", "Esc"].includes(c.name));
      assert.ok(thumb.length === 6 && thumb.every(c => c.width >= 44 && c.height >= 44),
        `${screen.name}: the touch controls are thumb-sized`);
    }

    if (screen.fullscreen) {
      await page.click("#fullscreen");
      await page.waitForFunction(() => document.fullscreenElement !== null);
      t.checkPicture(screen, await boxes(page), "in full screen");
    }
    await context.close();
  }

  const page = await browser.newPage();
  await page.goto(url);
  assert.strictEqual(await page.getAttribute("html", "lang"), "de", "the page's language");
  assert.strictEqual(await page.getByRole("img", {name: "KELUMA, das Spielfeld"}).count(), 1,
    "the canvas has its accessible name");
}));
