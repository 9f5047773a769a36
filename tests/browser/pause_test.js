"use strict";
// The page pauses the game as the window's Pause does, by its button, by
// the keys Pause and F9, and while the tab is hidden: machine time stands
// still, the picture too, keys typed meanwhile do nothing; going on, the
// game plays on from where it stood (on a clock of the test's own). The
// sound button and F8 turn the sound off and on without pausing. At the
// page's audio output, tapped as it plays (in real time, as a loudspeaker
// does), the melody falls silent while the game pauses or the sound is off,
// and sounds again after. A pause inside a note repeats nothing of it:
// after "Weiter" the note sounds only what was left of it, its two pieces
// as long as the note (within 2 ms), after the sound's context was
// suspended meanwhile and has run again.
//
// Usage: node pause_test.js WEB_DIR KELUMA SPRITE_DIR NODE_MODULES
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const t = require("./page_testing.js");
const {installTap, recordedSound, tonesIn, tonesOfLog} = require("./sound_tap.js");

const args = t.testArguments();
const PAUSED_MS = 5000;
const PLAYED_MS = 1000;

// Up to the first level's play; up to the melody under the instructions.
const LEVEL = "wait 100\ntype Mops\nkey Enter\nwait 100\nkey n\nwait 2500\n";
const MELODY = "wait 100\ntype Mops\nkey Enter\nwait 100\nkey j\n";
// Up to the question before the melody, whose J the test types.
const NAME_ONLY = "wait 100\ntype Mops\nkey Enter\n";
const NOTE_TOLERANCE = 0.002;
// The pause comes this far into the melody's first note, and lasts this long.
const INTO_NOTE_MS = 100;
const NOTE_PAUSED_MS = 1000;
// What the page has handed to its audio already when the sound goes lasts
// this long at most (up to a second of the game's wait, and the latency).
const PLAYED_OUT_MS = 1500;
const SILENT_MS = 600;
const SOUND_TIMEOUT_MS = 5000;
const AUDIBLE = 0.05;

// An init script: what reaches the destination of the page's audio passes
// a tap that keeps the peak of each block of samples; the context is
// window.audioContext.
function tapAudioOutput() {
  window.audioPeaks = [];
  const connect = AudioNode.prototype.connect;
  const taps = new WeakMap();
  AudioNode.prototype.connect = function (target, ...rest) {
    if (!(target instanceof AudioDestinationNode)) return connect.call(this, target, ...rest);
    let tap = taps.get(target);
    if (!tap) {
      window.audioContext = target.context;
      tap = target.context.createGain();
      const recorder = target.context.createScriptProcessor(1024, 1, 1);
      recorder.onaudioprocess = event => {
        let peak = 0;
        for (const sample of event.inputBuffer.getChannelData(0)) peak = Math.max(peak, Math.abs(sample));
        window.audioPeaks.push(peak);
      };
      connect.call(tap, target);
      connect.call(tap, recorder);
      connect.call(recorder, target);
      taps.set(target, tap);
    }
    return connect.call(this, tap, ...rest);
  };
}
function takePeaks(page) {
  return page.evaluate(() => window.audioPeaks.splice(0));
}
async function expectSilence(page, what) {
  await page.waitForTimeout(PLAYED_OUT_MS);
  await takePeaks(page);
  await page.waitForTimeout(SILENT_MS);
  const peaks = await takePeaks(page);
  const suspended = await page.evaluate(() => window.audioContext.state === "suspended");
  assert.ok(suspended || (peaks.length > 0 && Math.max(...peaks) < 1e-4),
    `${what}: the output is silent (${Math.max(...peaks)}) or suspended`);
}
async function expectSound(page, what) {
  for (const deadline = Date.now() + SOUND_TIMEOUT_MS; Date.now() < deadline;) {
    await page.waitForTimeout(100);
    if ((await takePeaks(page)).some(peak => peak > AUDIBLE)) return;
  }
  assert.fail(`${what}: the melody sounds`);
}

const WAYS = [
  {how: "the button", pause: page => page.click("#pause"), goOn: page => page.click("#pause")},
  {how: "the key Pause", pause: page => page.keyboard.press("Pause"), goOn: page => page.keyboard.press("Pause")},
  {how: "the key F9", pause: page => page.keyboard.press("F9"), goOn: page => page.keyboard.press("F9")},
  {how: "the hidden tab", pause: page => t.setHidden(page, true), goOn: page => t.setHidden(page, false)},
];

t.run(async () => {
  const work = t.workFolder();
  fs.writeFileSync(path.join(work, "level.txt"), LEVEL);
  fs.writeFileSync(path.join(work, "melody.txt"), MELODY);
  fs.writeFileSync(path.join(work, "name.txt"), NAME_ONLY);
  await t.withBrowser(args, async ({browser, url}) => {
    for (const way of WAYS) {
      const page = await browser.newPage();
      await page.addInitScript(t.hiddenAtWill, false);
      await page.clock.install({time: 0});
      await page.clock.pauseAt(1000);
      await page.goto(url + "?input=level.txt");
      await t.waitForState(page, "waiting", {clock: true});
      await page.clock.runFor(3000);

      await way.pause(page);
      await page.clock.runFor(1100);
      assert.strictEqual(await page.evaluate(() => document.body.dataset.paused), "true", `${way.how}: paused`);
      const stoodAt = await t.machineMs(page);
      const picture = await t.canvasRgb(page);
      await page.keyboard.press("ArrowRight");
      await page.clock.runFor(PAUSED_MS);
      assert.strictEqual(await t.machineMs(page), stoodAt, `${way.how}: machine time stands still`);
      assert.ok((await t.canvasRgb(page)).equals(picture), `${way.how}: the picture stands still`);

      await way.goOn(page);
      while (await page.evaluate(() => document.body.dataset.paused === "true")) await page.clock.runFor(10);
      await page.clock.runFor(PLAYED_MS);
      const movedOn = (await t.machineMs(page)) - stoodAt;
      assert.ok(movedOn > PLAYED_MS - 50 && movedOn <= PLAYED_MS + 20,
        `${way.how}: the game goes on from where it stood (${movedOn} ms later)`);
      await page.close();
    }

    // The sound button: off and on, the game playing on meanwhile.
    const page = await browser.newPage();
    await page.clock.install({time: 0});
    await page.clock.pauseAt(1000);
    await page.goto(url + "?input=level.txt");
    await t.waitForState(page, "waiting", {clock: true});
    await page.clock.runFor(3000);
    const before = await t.machineMs(page);
    await page.click("#sound");
    await page.clock.runFor(PLAYED_MS);
    assert.strictEqual(await page.locator("#sound").innerText(), "Ton an", "the button turns the sound on again");
    assert.ok((await t.machineMs(page)) - before > PLAYED_MS - 50, "the game plays on without sound");
    await page.keyboard.press("F8");
    assert.strictEqual(await page.locator("#sound").innerText(), "Ton aus", "F8 turns the sound on");
    await page.close();

    // The melody at the audio output.
    const SILENCES = [
      {how: "Pause", off: p => p.click("#pause"), on: p => p.click("#pause")},
      {how: "the sound off", off: p => p.click("#sound"), on: p => p.click("#sound")},
      {how: "the hidden tab", off: p => t.setHidden(p, true), on: p => t.setHidden(p, false)},
    ];
    const listening = await browser.newPage();
    await listening.addInitScript(t.hiddenAtWill, false);
    await listening.addInitScript(tapAudioOutput);
    await listening.goto(url + "?input=melody.txt");
    await t.waitForState(listening, "waiting");
    await listening.keyboard.press("Shift");  // a gesture, which lets the sound start
    await expectSound(listening, "at first");
    for (const silence of SILENCES) {
      await silence.off(listening);
      await expectSilence(listening, silence.how);
      await silence.on(listening);
      await expectSound(listening, `after ${silence.how}`);
    }
    await listening.close();

    // A pause inside the melody's first note.
    const first = tonesOfLog(t.headless(args.keluma, t.headlessFolder(work, "headless", args.spriteDir),
      path.join(__dirname, "melody.txt")).sound.log)[0];
    const inNote = await browser.newPage();
    await inNote.addInitScript(t.hiddenAtWill, false);
    await inNote.addInitScript(installTap);
    await inNote.goto(url + "?input=name.txt");
    await inNote.waitForFunction(() => document.body.dataset.state === "waiting" && document.body.dataset.line === "off");
    await inNote.click("#sound-note", {force: true});
    await inNote.waitForTimeout(1000);
    await inNote.keyboard.press("j");
    await inNote.waitForTimeout(INTO_NOTE_MS);
    await inNote.keyboard.press("Pause");
    await inNote.waitForTimeout(NOTE_PAUSED_MS);
    assert.strictEqual(await inNote.evaluate(() => window.testSound.state), "suspended",
      "the sound's context is suspended in the pause");
    await inNote.keyboard.press("Pause");
    await inNote.waitForTimeout(1500);
    const [piece1, piece2] = tonesIn(await recordedSound(inNote));
    assert.ok(piece1.hz > first.hz * 0.99 && piece1.hz < first.hz * 1.01 && Math.abs(piece2.hz - piece1.hz) < 10,
      `the note in two pieces: ${piece1.hz.toFixed(0)} Hz and ${piece2.hz.toFixed(0)} Hz, ${first.hz} Hz logged`);
    assert.ok(Math.abs(piece1.length + piece2.length - first.length) <= NOTE_TOLERANCE,
      `the note's pieces last ${((piece1.length + piece2.length) * 1000).toFixed(1)} ms, ` +
      `the note ${(first.length * 1000).toFixed(1)} ms`);
  }, {extra: {"/level.txt": path.join(work, "level.txt"), "/melody.txt": path.join(work, "melody.txt"),
              "/name.txt": path.join(work, "name.txt")}});
  fs.rmSync(work, {recursive: true, force: true});
});
