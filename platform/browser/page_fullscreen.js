"use strict";
// The button "Vollbild": the game in full screen, or, where the browser has
// no full screen for an element (the iPhone's) or refuses it, the picture
// filling the browser's window, with a note on how to have the game as an
// app in full screen: added to the home screen. An app so added, or
// installed, has its screen already: there the button is not shown.
(function () {
  const game = document.getElementById("game");
  const button = document.getElementById("fullscreen");
  const note = document.getElementById("screen-note");
  const request = game.requestFullscreen || game.webkitRequestFullscreen;
  const standalone = navigator.standalone === true || (window.matchMedia !== undefined &&
    ["standalone", "fullscreen"].some(mode => window.matchMedia(`(display-mode: ${mode})`).matches));
  let filling = false;

  function shownFullscreen() {
    return Boolean(document.fullscreenElement || document.webkitFullscreenElement);
  }
  function leaveFullscreen() {
    const exit = document.exitFullscreen || document.webkitExitFullscreen;
    const left = exit.call(document);
    if (left && left.catch) left.catch(() => {});
  }
  function fill(on) {
    filling = on;
    document.body.dataset.fill = on ? "on" : "off";
    button.textContent = on ? "Vollbild aus" : "Vollbild";
    button.setAttribute("aria-pressed", String(on));
    note.hidden = !on;
  }

  button.addEventListener("click", () => {
    button.blur();
    if (filling) fill(false);
    else if (shownFullscreen()) leaveFullscreen();
    else if (!request) fill(true);
    else {
      try {
        const asked = request.call(game);
        if (asked && asked.catch) asked.catch(() => fill(true));
      } catch (error) {
        fill(true);
      }
    }
  });
  note.textContent = "Als App im Vollbild: die Seite im Menü des Browsers " +
    "„Zum Home-Bildschirm“ hinzufügen.";
  document.body.dataset.standalone = standalone ? "on" : "off";
  fill(false);
})();
