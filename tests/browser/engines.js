"use strict";
// The three browser engines behind one small interface, for the tests that
// run in each: Chromium through Playwright, Firefox through puppeteer-core
// over WebDriver BiDi, WebKitGTK through its WebDriver (WebKitWebDriver and
// its MiniBrowser, in the X session of DISPLAY) spoken to directly. Each
// browser is found on PATH or by its variable (KELUMA_CHROMIUM,
// KELUMA_FIREFOX, KELUMA_WEBKIT_DRIVER); the sandboxes are left on but for
// root, which they refuse. A page of any engine goes to an address,
// evaluates a function in the page, clicks, presses keys, takes a size,
// reloads and closes.
const childProcess = require("child_process");
const fs = require("fs");
const net = require("net");
const path = require("path");

const ENGINES = ["chromium", "firefox", "webkit"];
const asRoot = process.getuid && process.getuid() === 0;
const STARTUP_TIMEOUT = 20000;
const SCRIPT_TIMEOUT = 120000;

// The first of `names` on PATH, or the variable's value.
function program(variable, names) {
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of names) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error(`${names.join(" or ")} not found on PATH (or set ${variable})`);
}

// The source of a call of `fn` with `arg`, for a page that evaluates text.
function call(fn, arg) {
  return `(${fn})(${arg === undefined ? "" : JSON.stringify(arg)})`;
}

// Playwright's and puppeteer's pages are alike: both wrapped the same way,
// their errors and console warnings (of type `warning`) kept.
class DriverPage {
  constructor(page, warning) {
    this.page = page;
    this.problems = [];
    page.on("pageerror", error => this.problems.push(error.message));
    page.on("console", message => {
      if (message.type() === "error" || message.type() === warning) this.problems.push(message.text());
    });
  }
  goto(url) { return this.page.goto(url); }
  reload() { return this.page.reload(); }
  evaluate(fn, arg) { return this.page.evaluate(call(fn, arg)); }
  click(selector) { return this.page.click(selector); }
  press(key) { return this.page.keyboard.press(key); }
  close() { return this.page.close(); }
}

class ChromiumPage extends DriverPage {
  constructor(page) { super(page, "warning"); }
  setSize(width, height) { return this.page.setViewportSize({width, height}); }
  // As a player clicks: where the element is, whatever its click changes.
  click(selector) { return this.page.click(selector, {force: true}); }
}

class FirefoxPage extends DriverPage {
  constructor(page) { super(page, "warn"); }
  setSize(width, height) { return this.page.setViewport({width, height}); }
}

// WebDriver's key codes for the keys the tests press.
const WEBDRIVER_KEYS = {
  Enter: "\uE007", Escape: "\uE00C", Backspace: "\uE003", Pause: "\uE00B", Shift: "\uE008",
  ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015", F8: "\uE038",
  F9: "\uE039",
};

class WebKitPage {
  constructor(session) {
    this.session = session;
    this.problems = [];  // from the page's own report (tests/browser/test_page.js)
  }
  goto(url) { return this.session.send("POST", "/url", {url}); }
  reload() { return this.session.send("POST", "/refresh", {}); }
  async evaluate(fn, arg) {
    const script = "const done = arguments[0];" +
      `Promise.resolve().then(() => ${call(fn, arg)})` +
      ".then(value => done({value: value === undefined ? null : value}), " +
      "error => done({error: String(error && error.stack || error)}));";
    const result = await this.session.send("POST", "/execute/async", {script, args: []});
    if (result.error) throw new Error(result.error);
    return result.value;
  }
  async click(selector) {
    const element = await this.session.send("POST", "/element", {using: "css selector", value: selector});
    await this.session.send("POST", `/element/${Object.values(element)[0]}/click`, {});
  }
  press(key) {
    const value = WEBDRIVER_KEYS[key] || key;
    return this.session.send("POST", "/actions", {actions: [{type: "key", id: "keyboard",
      actions: [{type: "keyDown", value}, {type: "keyUp", value}]}]});
  }
  setSize(width, height) { return this.session.send("POST", "/window/rect", {width, height}); }
  close() { return this.session.send("DELETE", "", undefined); }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

// WebKitWebDriver on a port of its own; a session of it is one page.
class WebKitBrowser {
  static async launch() {
    const port = await freePort();
    const env = {...process.env};
    if (asRoot) env.WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS = "1";
    const driver = childProcess.spawn(program("KELUMA_WEBKIT_DRIVER", ["WebKitWebDriver"]),
      [`--port=${port}`], {env, stdio: ["ignore", "ignore", "pipe"]});
    // Its web processes' complaint that the machine has no session bus says
    // nothing about the page.
    driver.stderr.setEncoding("utf8");
    driver.stderr.on("data", text => {
      const told = text.split("\n").filter(line => line.trim() !== "" && !/session D-Bus address/.test(line));
      if (told.length > 0) process.stderr.write(told.join("\n") + "\n");
    });
    const browser = new WebKitBrowser(driver, `http://127.0.0.1:${port}`);
    for (const deadline = Date.now() + STARTUP_TIMEOUT; ;) {
      try {
        await fetch(browser.address + "/status");
        return browser;
      } catch (error) {
        if (Date.now() > deadline) throw new Error("WebKitWebDriver does not answer: " + error.message);
        await new Promise(resolve => setTimeout(resolve, 50));
      }
    }
  }
  constructor(driver, address) {
    this.driver = driver;
    this.address = address;
  }
  async request(method, route, body) {
    const response = await fetch(this.address + route, {method, headers: {"Content-Type": "application/json"},
      body: body === undefined ? undefined : JSON.stringify(body)});
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${route}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  }
  async newPage() {
    const {sessionId} = await this.request("POST", "/session", {capabilities: {alwaysMatch: {}}});
    const session = {send: (method, route, body) => this.request(method, `/session/${sessionId}${route}`, body)};
    await session.send("POST", "/timeouts", {script: SCRIPT_TIMEOUT});
    return new WebKitPage(session);
  }
  async close() {
    this.driver.kill();
  }
}

// The browser of `engine`, with the npm packages from `nodeModules`.
async function launch(engine, nodeModules) {
  if (engine === "chromium") {
    const {chromium} = require(path.join(nodeModules, "playwright-core"));
    const browser = await chromium.launch({executablePath: program("KELUMA_CHROMIUM", ["chromium", "chromium-browser"]),
      chromiumSandbox: !asRoot});
    return {
      newPage: async () => new ChromiumPage(await browser.newPage()),
      close: () => browser.close(),
    };
  }
  if (engine === "firefox") {
    const puppeteer = require(path.join(nodeModules, "puppeteer-core"));
    const browser = await puppeteer.launch({browser: "firefox", headless: true,
      executablePath: program("KELUMA_FIREFOX", ["firefox-esr", "firefox"])});
    return {
      newPage: async () => new FirefoxPage(await browser.newPage()),
      close: () => browser.close(),
    };
  }
  if (engine === "webkit") return WebKitBrowser.launch();
  throw new Error(`unknown engine ${engine} (engines: ${ENGINES.join(", ")})`);
}

module.exports = {ENGINES, launch, program};
