"use strict";
// The game's own files (all but the sprites) in the browser's localStorage,
// for the page's address. Another tab of the page may change them: the
// files are read anew from the storage before the game goes on, so that the
// game, which reads the highscore list before it enters a score, never
// writes a stale list over another tab's. Storage that is forbidden or full
// is said on the page; the game goes on with its files in memory.
var kelumaStorage = (function () {
  const PREFIX = "keluma:";
  const note = document.getElementById("note");
  const kept = {};  // name: the file's signature when it was stored or restored
  let stale = false;
  let used = false;  // the game has gone to its files since they were kept
  let storage = null;
  let failure = null;

  function say(text) {
    note.textContent = text;
    note.hidden = false;
  }
  function fail(error) {
    if (failure === error.name) return;
    failure = error.name;
    say(error.name === "QuotaExceededError"
      ? "Der Speicher des Browsers ist voll: die Bestenliste wurde nicht gespeichert " +
        "und gilt nur, solange die Seite offen ist."
      : "Der Browser erlaubt dieser Seite keinen Speicher: die Bestenliste gilt nur, " +
        "solange die Seite offen ist.");
  }

  try {
    storage = window.localStorage;
    storage.getItem(PREFIX);
  } catch (error) {
    storage = null;
    fail(error);
  }
  window.addEventListener("storage", event => {
    if (event.storageArea === storage && (event.key === null || event.key.startsWith(PREFIX))) {
      stale = true;
    }
  });

  function isKept(name) {
    return name !== "." && name !== ".." && !/\.pic$/i.test(name);
  }
  function signature(FS, path) {
    const stat = FS.stat(path);
    return stat.mtime.getTime() + ":" + stat.size;
  }
  function decode(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }
  function encode(bytes) {
    let binary = "";
    for (let i = 0; i < bytes.length; ++i) binary += String.fromCharCode(bytes[i]);
    return btoa(binary);
  }

  // The stored files into the game's directory, replacing what it holds.
  function restore(FS, dir) {
    FS.mkdirTree(dir);
    FS.chdir(dir);
    stale = false;
    if (!storage) return;
    try {
      for (let i = 0; i < storage.length; ++i) {
        const key = storage.key(i);
        if (!key.startsWith(PREFIX)) continue;
        const name = key.slice(PREFIX.length);
        const path = dir + "/" + name;
        FS.writeFile(path, decode(storage.getItem(key)));
        kept[name] = signature(FS, path);
      }
    } catch (error) {
      fail(error);
    }
  }

  return {
    restore,
    // Files another tab has changed are read anew.
    refresh(FS, dir) {
      if (stale && FS) restore(FS, dir);
    },
    used() {
      used = true;
    },
    // The files the game has changed into the storage (after it has gone
    // to them, or `always`).
    keep(FS, dir, always = false) {
      if (!storage || !(used || always)) return;
      used = false;
      for (const name of FS.readdir(dir)) {
        const path = dir + "/" + name;
        if (!isKept(name) || !FS.isFile(FS.stat(path).mode)) continue;
        const now = signature(FS, path);
        if (kept[name] === now) continue;
        try {
          storage.setItem(PREFIX + name, encode(FS.readFile(path)));
        } catch (error) {
          fail(error);
        }
        kept[name] = now;
      }
    },
  };
})();
