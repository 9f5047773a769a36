"use strict";
// The game's own files (all but the sprites) in the browser's localStorage,
// for the page's address. Another tab of the page may change them: the
// files are read anew from the storage before the game goes on, so that the
// game, which reads the highscore list before it enters a score, never
// writes a stale list over another tab's. Storage that is forbidden or full
// is said on the page; the game goes on with its files kept in the page's
// memory, from which a new run of the program in the page takes them.
var kelumaStorage = (function () {
  const PREFIX = "keluma:";
  const note = document.getElementById("note");
  const kept = {};  // name: the file's signature when it was stored or restored
  const unstored = new Map();  // name: the bytes of a file the storage did not take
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

  // The stored files into the game's directory, replacing what it holds,
  // and those the storage did not take.
  function restore(FS, dir) {
    FS.mkdirTree(dir);
    FS.chdir(dir);
    stale = false;
    const put = (name, bytes) => {
      const path = dir + "/" + name;
      FS.writeFile(path, bytes);
      kept[name] = signature(FS, path);
    };
    if (storage) {
      try {
        for (let i = 0; i < storage.length; ++i) {
          const key = storage.key(i);
          if (key.startsWith(PREFIX) && !unstored.has(key.slice(PREFIX.length))) {
            put(key.slice(PREFIX.length), decode(storage.getItem(key)));
          }
        }
      } catch (error) {
        fail(error);
      }
    }
    unstored.forEach((bytes, name) => put(name, bytes));
  }

  // Whether the storage took the file.
  function stored(name, bytes) {
    if (!storage) return false;
    try {
      storage.setItem(PREFIX + name, encode(bytes));
      return true;
    } catch (error) {
      fail(error);
      return false;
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
      if (!(used || always)) return;
      used = false;
      for (const name of FS.readdir(dir)) {
        const path = dir + "/" + name;
        if (!isKept(name) || !FS.isFile(FS.stat(path).mode)) continue;
        const now = signature(FS, path);
        if (kept[name] === now) continue;
        const bytes = FS.readFile(path);
        if (stored(name, bytes)) unstored.delete(name);
        else unstored.set(name, bytes);
        kept[name] = now;
      }
    },
  };
})();
