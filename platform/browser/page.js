"use strict";
// The page around the game (keluma.js): the canvas, the keys, the
// gamepads, the fullscreen button, the game's files in the browser's
// storage, and the terminal's text (the sound is page_audio.js's). The
// program calls in through page_imports.js.
var kelumaPage = (function () {
  const WIDTH = 640;
  const HEIGHT = 350;
  const GAME_DIR = "/keluma";
  const STORAGE_PREFIX = "keluma:";

  const game = document.getElementById("game");
  const canvas = document.getElementById("screen");
  const terminal = document.getElementById("terminal");
  const context = canvas.getContext("2d");
  const image = context.createImageData(WIDTH, HEIGHT);

  let wakeUp = null;
  let timer = 0;
  let padPressed = false;
  const kept = {};

  function setState(state) {
    document.body.dataset.state = state;
  }

  // The game's own files (all but the sprites) in localStorage.
  function isKept(name) {
    return name !== "." && name !== ".." && !/\.pic$/i.test(name);
  }
  function restoreFiles() {
    const FS = Module.FS;
    FS.mkdirTree(GAME_DIR);
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (!key.startsWith(STORAGE_PREFIX)) continue;
      const name = key.slice(STORAGE_PREFIX.length);
      const text = atob(localStorage.getItem(key));
      const bytes = new Uint8Array(text.length);
      for (let j = 0; j < text.length; ++j) bytes[j] = text.charCodeAt(j);
      FS.writeFile(GAME_DIR + "/" + name, bytes);
      kept[name] = signature(GAME_DIR + "/" + name);
    }
    FS.chdir(GAME_DIR);
  }
  function signature(path) {
    const stat = Module.FS.stat(path);
    return stat.mtime.getTime() + ":" + stat.size;
  }
  function keepFiles() {
    const FS = Module.FS;
    for (const name of FS.readdir(GAME_DIR)) {
      const path = GAME_DIR + "/" + name;
      if (!isKept(name) || !FS.isFile(FS.stat(path).mode)) continue;
      const now = signature(path);
      if (kept[name] === now) continue;
      const bytes = FS.readFile(path);
      let text = "";
      for (let j = 0; j < bytes.length; ++j) text += String.fromCharCode(bytes[j]);
      localStorage.setItem(STORAGE_PREFIX + name, btoa(text));
      kept[name] = now;
    }
  }

  function wakeSoon() {
    if (wakeUp) Promise.resolve().then(wake);
  }
  function wake() {
    if (!wakeUp) return;
    const resume = wakeUp;
    wakeUp = null;
    clearTimeout(timer);
    resume();
  }

  function passKey(event, down) {
    if (!Module.calledRun) return;
    const strings = [event.key, event.code].map(s => new TextEncoder().encode(s + "\0"));
    const stack = Module.stackSave();
    const pointers = strings.map(bytes => {
      const pointer = Module.stackAlloc(bytes.length);
      Module.HEAPU8.set(bytes, pointer);
      return pointer;
    });
    const taken = Module._keluma_key_event(down ? 1 : 0, pointers[0], pointers[1],
      event.repeat ? 1 : 0, event.ctrlKey ? 1 : 0, event.altKey ? 1 : 0, event.metaKey ? 1 : 0);
    Module.stackRestore(stack);
    if (taken) event.preventDefault();
    wakeSoon();
  }

  window.addEventListener("keydown", event => passKey(event, true));
  window.addEventListener("keyup", event => passKey(event, false));
  window.addEventListener("blur", () => {
    if (Module.calledRun) Module._keluma_keys_released();
  });
  window.addEventListener("gamepadconnected", wakeSoon);
  document.getElementById("fullscreen").addEventListener("click", event => {
    event.currentTarget.blur();
    if (document.fullscreenElement) document.exitFullscreen();
    else game.requestFullscreen();
  });

  function print(text, className) {
    const clear = text.lastIndexOf("\x1b[2J");
    if (clear >= 0) {
      terminal.textContent = "";
      text = text.slice(clear + 4);
    }
    const line = document.createElement("div");
    if (className) line.className = className;
    line.textContent = text.replace(/\x1b\[[0-9;]*[A-Za-z]/g, "");
    terminal.appendChild(line);
  }

  // The address may name an input script (input=FILE, beside the page) and
  // the pace of the clock (pace=real or none), for tests.
  function readAddress() {
    const parameters = new URLSearchParams(location.search);
    const pace = parameters.get("pace");
    if (pace !== null) Module.ENV.KELUMA_PACE = pace;
    const input = parameters.get("input");
    if (input === null) return;
    Module.addRunDependency("input");
    fetch(input)
      .then(response => {
        if (!response.ok) throw new Error(input + ": " + response.status + " " + response.statusText);
        return response.text();
      })
      .then(text => {
        Module.FS.writeFile("/input.txt", text);
        Module.ENV.KELUMA_INPUT = "/input.txt";
      })
      .catch(error => print(String(error), "error"))
      .finally(() => Module.removeRunDependency("input"));
  }

  window.Module = {
    preRun: [readAddress],
    print: text => print(text),
    printErr: text => print(text, "error"),
    onRuntimeInitialized: restoreFiles,
    onAbort: () => setState("ended"),
  };
  setState("loading");
  canvas.focus();

  return {
    sleep(ms, resume) {
      keepFiles();
      wakeUp = resume;
      timer = setTimeout(wake, ms);
    },
    show(rgba) {
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
    },
    screen(shown) {
      game.hidden = !shown;
      if (shown) canvas.focus();
    },
    ended() {
      keepFiles();
      setState("ended");
    },
    waiting(waiting) {
      setState(waiting ? "waiting" : "running");
    },
    // The pads are looked at whether or not the browser has told of them:
    // a pad there before the page loaded plays without an event. A new
    // press may start the sound, where the browser lets it.
    gamepads(values, maxPads) {
      if (!navigator.getGamepads) return 0;
      let count = 0;
      let pressed = false;
      for (const pad of navigator.getGamepads()) {
        if (!pad || !pad.connected || count === maxPads) continue;
        const held = i => (pad.buttons[i] && pad.buttons[i].pressed ? 1 : 0);
        values.set([held(12), held(13), held(14), held(15), pad.axes[0] || 0, pad.axes[1] || 0,
          held(0), held(1), held(9), held(8)], 10 * count);
        pressed = pressed || pad.buttons.some(button => button.pressed);
        ++count;
      }
      if (pressed && !padPressed) kelumaAudio.start();
      padPressed = pressed;
      return count;
    },
  };
})();
