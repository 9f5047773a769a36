"use strict";
// The page installed from a subfolder of a static server: its manifest and
// icon; loaded once, it plays without network (a reload shows the title
// and takes the name); a new version served replaces the kept one whole,
// and the old version's files go.
//
// Usage: node offline_test.js WEB_DIR KELUMA SPRITE_DIR NODE_MODULES
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const t = require("./page_testing.js");

const args = t.testArguments();
const FOLDER = "/spiele/keluma/";

// The page is kept by its service worker, which controls it.
function kept(page) {
  return page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 20000});
}

function keptVersions(page) {
  return page.evaluate(async () => (await caches.keys()).filter(name => name.startsWith("keluma ")));
}

t.run(async () => {
  const work = t.workFolder();
  const web = path.join(work, "web");
  fs.cpSync(args.webDir, web, {recursive: true});
  await t.withBrowser({...args, webDir: web}, async ({browser, url}) => {
    const context = await browser.newContext();
    const page = await context.newPage();
    const problems = [];
    page.on("pageerror", error => problems.push(error.message));
    await page.goto(url);
    await t.waitForState(page, "waiting");
    await kept(page);

    await context.setOffline(true);
    await page.reload();
    await t.waitForState(page, "waiting");
    assert.ok(await t.titleShown(page), "offline, the reload shows the title");
    await page.keyboard.type("Offline");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.body.dataset.line === "off");

    const manifest = await page.evaluate(async () => {
      const link = document.querySelector("link[rel=manifest]");
      return (await fetch(link.href)).json();
    });
    assert.strictEqual(manifest.name, "KELUMA", "the manifest names the game");
    assert.strictEqual(manifest.display, "standalone", "installed, the game has a window of its own");
    for (const icon of manifest.icons) {
      const type = await page.evaluate(async src => {
        const response = await fetch(src);
        const bytes = new Uint8Array(await response.arrayBuffer());
        return response.ok && bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47 ? "png" : "none";
      }, icon.src);
      assert.strictEqual(type, "png", `the icon ${icon.src}, offline`);
    }
    const favicon = await page.evaluate(() => document.querySelector("link[rel=icon]").href);
    assert.ok(manifest.icons.some(icon => new URL(icon.src, url).href === favicon), "the pug as favicon");

    // A new version, served while the old one is kept.
    await context.setOffline(false);
    const index = path.join(web, "index.html");
    fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("<title>KELUMA</title>",
      "<title>KELUMA</title><meta name=\"version\" content=\"new\">"));
    const worker = path.join(web, "service_worker.js");
    fs.writeFileSync(worker,
      fs.readFileSync(worker, "utf8").replace(/(const CACHE = .* " )([0-9a-f]+)(";)/, "$1new$3"));
    const [old] = await keptVersions(page);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r.update()));
    for (let i = 0; i < 200 && (await keptVersions(page)).includes(old); ++i) await page.waitForTimeout(50);
    await page.reload();
    await t.waitForState(page, "waiting");
    assert.strictEqual(await page.locator("meta[name=version]").count(), 1, "the new version plays");
    const versions = await keptVersions(page);
    assert.ok(versions.length === 1 && versions[0] !== old, `one version kept, the new one: ${versions}`);
    await context.setOffline(true);
    await page.reload();
    await t.waitForState(page, "waiting");
    assert.strictEqual(await page.locator("meta[name=version]").count(), 1, "offline, the new version plays");
    assert.deepStrictEqual(problems, [], "errors on the page");
  }, {prefix: FOLDER});
  fs.rmSync(work, {recursive: true, force: true});
});
