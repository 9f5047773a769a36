"use strict";
// A clock of the test's own for a page in any engine: an init script puts
// it in place of the page's timers, frames and clocks (setTimeout,
// setInterval, requestAnimationFrame, performance.now, Date.now), which
// stand still until the test moves the clock on; each timer that falls due
// meanwhile runs at its moment, in a task of its own.

// In the page, before its scripts.
function installTestClock() {
  const FRAME = 1000 / 60;
  const start = Date.now();
  const channel = new MessageChannel();
  const tasks = [];
  channel.port1.onmessage = () => tasks.shift()();
  const nextTask = () => new Promise(resolve => {
    tasks.push(resolve);
    channel.port2.postMessage(0);
  });
  const timers = new Map();
  let now = 1000;
  let nextId = 1;
  const add = (fn, ms, args, every) => {
    const id = nextId++;
    timers.set(id, {at: now + Math.max(0, Number(ms) || 0), fn, args, every});
    return id;
  };
  const remove = id => timers.delete(id);
  window.setTimeout = (fn, ms, ...args) => add(fn, ms, args, 0);
  window.setInterval = (fn, ms, ...args) => add(fn, ms, args, Math.max(1, Number(ms) || 0));
  window.clearTimeout = window.clearInterval = remove;
  window.requestAnimationFrame = fn => add(() => fn(now), FRAME - now % FRAME, [], 0);
  window.cancelAnimationFrame = remove;
  Performance.prototype.now = () => now;
  Date.now = () => start + now;
  window.testClock = {
    // Moves the clock on by `ms`, running what falls due.
    async runFor(ms) {
      const end = now + ms;
      for (;;) {
        let next = null;
        for (const [id, timer] of timers) {
          if (timer.at <= end && (next === null || timer.at < next[1].at)) next = [id, timer];
        }
        if (next === null) break;
        const [id, timer] = next;
        now = Math.max(now, timer.at);
        if (timer.every) timer.at = now + timer.every;
        else timers.delete(id);
        try {
          timer.fn(...timer.args);
        } catch (error) {
          window.dispatchEvent(new ErrorEvent("error", {error, message: String(error)}));
        }
        await nextTask();
      }
      now = end;
      await nextTask();
    },
  };
}

// Moves the clock of `page` on by `ms`, in steps of at most a second.
async function runFor(page, ms) {
  for (let left = ms; left > 0; left -= 1000) {
    await page.evaluate(step => window.testClock.runFor(step), Math.min(left, 1000));
  }
}

module.exports = {installTestClock, runFor};
