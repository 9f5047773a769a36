"use strict";
// The page's own controls and the tab's state, which the program reads
// (keluma_page_controls): Pause (its button, the keys Pause and F9, and the
// tab while it is hidden; the game goes on once its sound runs again), the
// sound on and off (its button and F8), the tab's end (closed, reloaded or
// left), which ends the game as a closed window does; and after the
// farewell a button that plays again.
var kelumaControls = (function () {
  // The bits of keluma_page_controls (platform/browser/page.hpp).
  const PAUSED = 1;
  const MUTED = 2;
  const CLOSING = 4;

  const pauseButton = document.getElementById("pause");
  const soundButton = document.getElementById("sound");
  let paused = false;
  let muted = false;
  let closing = false;
  let soundHeld = false;
  let soundReturning = false;  // after a pause, until the sound runs again

  function holding() {
    return paused || document.hidden;
  }
  // The sound rests while the game pauses.
  function holdSound() {
    if (holding() === soundHeld) return;
    soundHeld = holding();
    if (soundHeld) {
      kelumaAudio.hold(true);
      return;
    }
    soundReturning = true;
    kelumaAudio.hold(false).then(() => {
      soundReturning = false;
      show();
      kelumaPage.wakeSoon();
    });
  }

  function show() {
    pauseButton.textContent = paused ? "Weiter" : "Pause";
    pauseButton.setAttribute("aria-pressed", String(paused));
    soundButton.textContent = muted ? "Ton an" : "Ton aus";
    soundButton.setAttribute("aria-pressed", String(muted));
    holdSound();
    document.body.dataset.paused = String(holding() || soundReturning);
  }
  function togglePause() {
    paused = !paused;
    show();
    kelumaPage.wakeSoon();
  }
  function toggleSound() {
    muted = !muted;
    show();
    kelumaPage.wakeSoon();
  }
  // A button leaves the keyboard to the game.
  function button(id, action) {
    document.getElementById(id).addEventListener("click", event => {
      event.currentTarget.blur();
      action();
    });
  }

  button("pause", togglePause);
  button("sound", toggleSound);
  button("again", () => kelumaPage.again());
  document.addEventListener("visibilitychange", () => {
    show();
    kelumaPage.wakeSoon();
  });
  // The program runs to its end before the tab goes.
  window.addEventListener("pagehide", () => {
    closing = true;
    kelumaPage.wakeNow();
  });
  show();

  return {
    // Milliseconds of machine time, as the program last said.
    machineMs: 0,
    paused: () => holding() || soundReturning,
    closing: () => closing,
    bits() {
      return (holding() || soundReturning ? PAUSED : 0) | (muted ? MUTED : 0) | (closing ? CLOSING : 0);
    },
    // The page's keys, which never reach the game; whether `event` is one.
    key(event) {
      const isPause = event.key === "Pause" || event.key === "F9";
      const isSound = event.key === "F8";
      if (!isPause && !isSound) return false;
      event.preventDefault();
      if (!event.repeat) {
        if (isPause) togglePause();
        else toggleSound();
      }
      return true;
    },
  };
})();
