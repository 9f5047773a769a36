"use strict";
// The picture's fit where the browser lacks container queries: its size,
// at 4:3 as large as its stage allows, is computed whenever the stage
// changes its size.
(function () {
  if (window.CSS && CSS.supports && CSS.supports("container-type", "size")) return;
  const stage = document.getElementById("stage");
  const canvas = document.getElementById("screen");
  function fit() {
    const width = Math.min(stage.clientWidth, stage.clientHeight * 4 / 3);
    canvas.style.width = width + "px";
    canvas.style.height = width * 3 / 4 + "px";
  }
  if (window.ResizeObserver) {
    new ResizeObserver(fit).observe(stage);
  } else {
    window.addEventListener("resize", fit);
    window.addEventListener("orientationchange", fit);
  }
  fit();
})();
