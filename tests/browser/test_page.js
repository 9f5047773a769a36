"use strict";
// What the tests in every engine put into the page before its scripts (the
// static server writes it into index.html): the page's errors and console
// errors and warnings kept in window.testProblems; with "test-clock" in the
// address, a clock of the test's own; with "test-tap", the tap at its
// audio output.
const {installTestClock} = require("./test_clock.js");
const {installTap} = require("./sound_tap.js");

function watchProblems() {
  window.testProblems = [];
  window.addEventListener("error", event => window.testProblems.push(String(event.message)));
  window.addEventListener("unhandledrejection", event => window.testProblems.push(String(event.reason)));
  for (const kind of ["error", "warn"]) {
    const original = console[kind];
    console[kind] = (...args) => {
      window.testProblems.push(args.map(String).join(" "));
      original.apply(console, args);
    };
  }
}

function testPageScript() {
  const parameters = "new URLSearchParams(location.search)";
  return `(${watchProblems})();\n` +
    `if (${parameters}.has("test-clock")) (${installTestClock})();\n` +
    `if (${parameters}.has("test-tap")) (${installTap})();\n`;
}

// The page's problems that the test page kept.
function pageProblems(page) {
  return page.evaluate(() => window.testProblems || []);
}

module.exports = {testPageScript, pageProblems};
