"use strict";
// The touch controls beside the picture: the cross of the arrow keys,
// Return and Escape, and the keys that the game's questions wait for (J,
// N, the space bar, the digits), each held as long as a finger holds it
// (the game's typematic repeats it, as for a key); and the text field that
// the page offers while the game reads a line, which the player taps for
// the device's own keyboard. Shown on touch screens until a keyboard is
// used, and on demand.
var kelumaTouch = (function () {
  const field = document.getElementById("line");
  const touchButton = document.getElementById("touch");
  const coarse = window.matchMedia("(pointer: coarse)");
  let chosen = null;  // the player's choice by the button, or none yet
  let keyboardUsed = false;
  let reading = false;
  let typed = [];  // the field's text as the game has it, in code points

  function shown() {
    return chosen !== null ? chosen : coarse.matches && !keyboardUsed;
  }
  function show() {
    const on = shown();
    document.body.dataset.touch = on ? "on" : "off";
    touchButton.setAttribute("aria-pressed", String(on));
    document.body.dataset.line = reading ? "on" : "off";
  }
  touchButton.addEventListener("click", event => {
    event.currentTarget.blur();
    chosen = !shown();
    show();
  });
  if (coarse.addEventListener) coarse.addEventListener("change", show);
  else coarse.addListener(show);

  // Each control is a key of its own, held from its touch to its release.
  for (const control of document.querySelectorAll(".touch button")) {
    const key = control.dataset.key;
    const code = "Touch" + key;
    let pointer = null;
    const release = () => {
      if (pointer === null) return;
      pointer = null;
      control.classList.remove("held");
      kelumaPage.passKey(false, key, code);
    };
    control.addEventListener("pointerdown", event => {
      event.preventDefault();
      if (pointer !== null) return;
      pointer = event.pointerId;
      control.setPointerCapture(pointer);
      control.classList.add("held");
      kelumaPage.passKey(true, key, code);
    });
    control.addEventListener("pointerup", release);
    control.addEventListener("pointercancel", release);
    control.addEventListener("lostpointercapture", release);
    control.addEventListener("contextmenu", event => event.preventDefault());
  }

  // The field drops the characters that the game does not type, the caret
  // kept where it was; what it holds then reaches the game: the characters
  // after the part the two have in common are taken back with Backspace and
  // typed.
  function dropUntypable() {
    const kept = text => Array.from(text).filter(kelumaPage.typable).join("");
    const whole = kept(field.value);
    if (whole === field.value) return;
    const caret = kept(field.value.slice(0, field.selectionStart)).length;
    field.value = whole;
    field.setSelectionRange(caret, caret);
  }
  field.addEventListener("input", () => {
    dropUntypable();
    const now = Array.from(field.value);
    let same = 0;
    while (same < typed.length && same < now.length && typed[same] === now[same]) ++same;
    for (let i = same; i < typed.length; ++i) {
      kelumaPage.passKey(true, "Backspace", "TouchBackspace");
      kelumaPage.passKey(false, "Backspace", "TouchBackspace");
    }
    kelumaPage.passText(now.slice(same).join(""));
    typed = now;
  });
  document.getElementById("line-form").addEventListener("submit", event => {
    event.preventDefault();
    kelumaPage.passKey(true, "Enter", "TouchEnter");
    kelumaPage.passKey(false, "Enter", "TouchEnter");
  });

  show();

  return {
    // A key of a keyboard was pressed: the touch controls go (unless the
    // player asked for them).
    keyboardSeen() {
      if (keyboardUsed) return;
      keyboardUsed = true;
      show();
    },
    // The game reads a line of at most `maxChars` characters, or (-1) has
    // read it.
    lineInput(maxChars) {
      reading = maxChars >= 0;
      show();
      if (reading) {
        field.value = "";
        typed = [];
        field.maxLength = maxChars;
      } else if (document.activeElement === field) {
        field.blur();
        document.getElementById("screen").focus();
      }
    },
  };
})();
