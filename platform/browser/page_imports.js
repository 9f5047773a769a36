// The browser backend's imports (platform/browser/page.hpp): each hands
// over to the page's own scripts, page.js and page_audio.js.
mergeInto(LibraryManager.library, {
  keluma_page_sleep: function (ms) {
    Asyncify.handleSleep(function (wakeUp) {
      kelumaPage.sleep(ms, wakeUp);
    });
  },
  keluma_page_paint: function () {
    Asyncify.handleSleep(function (wakeUp) {
      kelumaPage.paint(wakeUp);
    });
  },
  keluma_page_controls: function (machineMs) {
    return kelumaPage.controls(machineMs);
  },
  keluma_page_line_input: function (maxChars) {
    kelumaPage.lineInput(maxChars);
  },
  keluma_page_show: function (rgba, top, count) {
    kelumaPage.show(HEAPU8.subarray(rgba, rgba + 640 * 350 * 4), top, count);
  },
  keluma_page_screen: function (shown) {
    kelumaPage.screen(shown !== 0);
  },
  keluma_page_waiting: function (waiting) {
    kelumaPage.waiting(waiting !== 0);
  },
  keluma_page_files_used: function () {
    kelumaStorage.used();
  },
  keluma_page_ended: function () {
    kelumaPage.ended();
  },
  keluma_page_gamepads: function (values, maxPads) {
    return kelumaPage.gamepads(HEAPF32.subarray(values >> 2, (values >> 2) + 10 * maxPads), maxPads);
  },
  keluma_page_sound_change: function (at, hz) {
    kelumaAudio.change(at, hz);
  },
  keluma_page_sound_known: function (until) {
    kelumaAudio.knownUntil(until);
  },
});
