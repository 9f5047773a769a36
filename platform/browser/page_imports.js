// The browser backend's imports (platform/browser/page.hpp): each hands
// over to the page's own script, page.js.
mergeInto(LibraryManager.library, {
  keluma_page_sleep: function (ms) {
    Asyncify.handleSleep(function (wakeUp) {
      kelumaPage.sleep(ms, wakeUp);
    });
  },
  keluma_page_show: function (rgba) {
    kelumaPage.show(HEAPU8.subarray(rgba, rgba + 640 * 350 * 4));
  },
  keluma_page_screen: function (shown) {
    kelumaPage.screen(shown !== 0);
  },
  keluma_page_waiting: function (waiting) {
    kelumaPage.waiting(waiting !== 0);
  },
  keluma_page_ended: function () {
    kelumaPage.ended();
  },
  keluma_page_gamepads: function (values, maxPads) {
    return kelumaPage.gamepads(HEAPF32.subarray(values >> 2, (values >> 2) + 10 * maxPads), maxPads);
  },
  keluma_page_audio_rate: function () {
    return kelumaPage.audioRate();
  },
  keluma_page_audio_play: function (samples, count) {
    kelumaPage.audioPlay(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
  },
});
