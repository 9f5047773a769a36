"use strict";
// The page keeps its files for play without network (service_worker.js),
// once it has loaded.
if ("serviceWorker" in navigator) {
  window.addEventListener("load", () => {
    navigator.serviceWorker.register("service_worker.js").catch(() => {});
  });
}
