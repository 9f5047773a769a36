"use strict";
// The page around the game (keluma.js): the canvas, the keys, the
// gamepads, the program's sleeps, its runs and the terminal's text. Its
// helpers, which the build joins to it in the page's one script:
// page_audio.js (the sound, before it), page_storage.js (the game's files),
// page_controls.js (the page's buttons and keys, the tab's state),
// page_touch.js (the touch controls and the text field),
// page_fullscreen.js (full screen), page_fit.js (the picture's size where
// CSS cannot give it), page_offline.js (the service worker). The program
// calls in through page_imports.js.
var kelumaPage = (function () {
  const WIDTH = 640;
  const HEIGHT = 350;
  const GAME_DIR = "/keluma";

  const canvas = document.getElementById("screen");
  const terminal = document.getElementById("terminal");
  // Drawn straight to the screen where the browser can (Chromium), which
  // spares its compositor a pass for each frame.
  const context = canvas.getContext("2d", {desynchronized: true});
  const image = context.createImageData(WIDTH, HEIGHT);

  // While no gamepad is there, the pads are looked for this often (a look
  // takes the browser a while), and at once when it announces one.
  const PAD_LOOK = 1000;
  // Longest wait for the page to paint a frame (the browser may hold back
  // the frames of a page it does not show).
  const LONGEST_PAINT = 100;

  let wakeUp = null;
  let timer = 0;
  let frame = 0;
  let padPressed = false;
  let padsFound = 0;
  let padsLookedAt = -Infinity;
  let running = false;  // the program, between its start and its end

  function setState(state) {
    document.body.dataset.state = state;
  }

  function wakeSoon() {
    if (wakeUp) Promise.resolve().then(wake);
  }
  function wake() {
    if (!wakeUp) return;
    const resume = wakeUp;
    wakeUp = null;
    clearTimeout(timer);
    if (frame) cancelAnimationFrame(frame);
    frame = 0;
    kelumaStorage.refresh(Module.FS, GAME_DIR);
    resume();
  }

  // A key event for the game: its KeyboardEvent.key and .code; whether the
  // game took it.
  function passKey(down, key, code, repeat = false, modifiers = {}) {
    if (!running || (down && kelumaControls.paused())) return false;
    const strings = [key, code].map(s => new TextEncoder().encode(s + "\0"));
    const stack = Module.stackSave();
    const pointers = strings.map(bytes => {
      const pointer = Module.stackAlloc(bytes.length);
      Module.HEAPU8.set(bytes, pointer);
      return pointer;
    });
    const taken = Module._keluma_key_event(down ? 1 : 0, pointers[0], pointers[1], repeat ? 1 : 0,
      modifiers.ctrlKey ? 1 : 0, modifiers.altKey ? 1 : 0, modifiers.metaKey ? 1 : 0);
    Module.stackRestore(stack);
    wakeSoon();
    return taken !== 0;
  }
  function passKeyEvent(event, down) {
    if (passKey(down, event.key, event.code, event.repeat, event)) event.preventDefault();
  }
  // Text for the game (from the text field), typed as its characters.
  function passText(text) {
    if (!running || kelumaControls.paused() || text === "") return;
    const bytes = new TextEncoder().encode(text + "\0");
    const stack = Module.stackSave();
    const pointer = Module.stackAlloc(bytes.length);
    Module.HEAPU8.set(bytes, pointer);
    Module._keluma_text_typed(pointer);
    Module.stackRestore(stack);
    wakeSoon();
  }
  // Whether the game types the character (one code point) as text.
  function typable(character) {
    return Module._keluma_typable(character.codePointAt(0)) !== 0;
  }

  // Keys typed into the text field reach the game as its text.
  const fromTextField = event => event.target instanceof HTMLInputElement;
  window.addEventListener("keydown", event => {
    if (fromTextField(event) || kelumaControls.key(event)) return;
    kelumaTouch.keyboardSeen();
    passKeyEvent(event, true);
  });
  window.addEventListener("keyup", event => {
    if (!fromTextField(event)) passKeyEvent(event, false);
  });
  window.addEventListener("blur", () => {
    if (running) Module._keluma_keys_released();
  });
  window.addEventListener("gamepadconnected", () => {
    padsLookedAt = -Infinity;
    wakeSoon();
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

  // The program's settings for one run of keluma.js.
  function program() {
    return {
      preRun: [readAddress],
      print: text => print(text),
      printErr: text => print(text, "error"),
      // The code compiled since the page began to load (index.html).
      instantiateWasm(imports, receive) {
        kelumaCode
          .then(code => WebAssembly.instantiate(code, imports).then(instance => receive(instance, code)))
          .catch(error => print("keluma.wasm: " + error, "error"));
        return {};
      },
      onRuntimeInitialized: () => {
        kelumaStorage.restore(Module.FS, GAME_DIR);
        running = true;
      },
      onAbort: () => {
        running = false;
        setState("ended");
      },
    };
  }
  // A run of the program (keluma.js makes one for each call of
  // createKeluma); window.Module is the one that runs now.
  function run() {
    window.Module = program();
    setState("loading");
    createKeluma(window.Module).catch(() => {});
    canvas.focus();
  }

  return {
    passKey,
    passText,
    typable,
    wakeSoon,
    // The program's first run, once keluma.js has loaded.
    run,
    // After the farewell, the program runs again in the page, on the code
    // compiled already, its files kept.
    again() {
      if (document.body.dataset.state !== "ended") return;
      terminal.textContent = "";
      context.clearRect(0, 0, WIDTH, HEIGHT);
      image.data.fill(0);
      run();
    },
    // Wakes the sleeping program at once; it runs before this returns.
    wakeNow() {
      try {
        wake();
      } catch (error) {
        if (!error || error.name !== "ExitStatus") throw error;
      }
    },
    sleep(ms, resume) {
      kelumaStorage.keep(Module.FS, GAME_DIR);
      if (kelumaControls.closing()) {
        resume();
        return;
      }
      wakeUp = resume;
      timer = setTimeout(wake, ms);
    },
    // The program sleeps until the page has painted its next frame: a task
    // that runs after the frame's callbacks wakes it. A hidden tab paints
    // none.
    paint(resume) {
      if (kelumaControls.closing() || document.hidden) {
        resume();
        return;
      }
      wakeUp = resume;
      timer = setTimeout(wake, LONGEST_PAINT);
      frame = requestAnimationFrame(() => {
        frame = 0;
        clearTimeout(timer);
        timer = setTimeout(wake, 0);
      });
    },
    // The rows from `top` on of the picture `rgba` onto the canvas.
    show(rgba, top, count) {
      const from = 4 * WIDTH * top;
      image.data.set(rgba.subarray(from, from + 4 * WIDTH * count), from);
      context.putImageData(image, 0, 0, 0, top, WIDTH, count);
    },
    screen(shown) {
      document.body.dataset.screen = shown ? "graphics" : "text";
      if (shown) canvas.focus();
    },
    ended() {
      running = false;
      kelumaStorage.keep(Module.FS, GAME_DIR, true);
      kelumaTouch.lineInput(-1);
      setState("ended");
    },
    controls(machineMs) {
      kelumaControls.machineMs = machineMs;
      return kelumaControls.bits();
    },
    lineInput(maxChars) {
      kelumaTouch.lineInput(maxChars);
    },
    waiting(waiting) {
      if (document.body.dataset.state !== "ended") setState(waiting ? "waiting" : "running");
    },
    // The pads are looked at whether or not the browser has told of them:
    // a pad there before the page loaded plays without an event. A new
    // press may start the sound, where the browser lets it.
    gamepads(values, maxPads) {
      if (!navigator.getGamepads) return 0;
      const now = performance.now();
      if (padsFound === 0 && now < padsLookedAt + PAD_LOOK) return 0;
      padsLookedAt = now;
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
      padsFound = count;
      return count;
    },
  };
})();
