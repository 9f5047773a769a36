"use strict";
// The page's sound: an audio context whose worklet (speaker_worklet.js,
// with the module speaker.wasm) renders the loudspeaker on the audio
// thread. The program hands over each tone change with its moment on the
// page's clock (performance.now()); each sounds LATENCY after its moment,
// wherever the page's main thread happens to be then, as long as it was
// handed over in time. The sound is opened once the page has painted its
// first picture (page.js), or at the first gesture before; the browser lets
// it start only after a gesture: until then the page shows the note
// #sound-note.
var kelumaAudio = (function () {
  // From a moment on the page's clock to its sound at the output, at least.
  const LATENCY = 0.1;
  // The audio thread renders ahead of the output; a change comes this much
  // before its samples are rendered, at least.
  const MARGIN = 0.05;
  // The audio clock against the page's, looked at every LOOK seconds at
  // most: each look follows this share of the difference (the clocks' drift,
  // not the jitter of the audio thread's stamps); a jump beyond JUMP (the
  // audio clock stopped) starts anew.
  const LOOK = 0.1;
  const FOLLOW = 1 / 256;
  const JUMP = 0.02;
  // Messages kept while the sound does not play yet, at most.
  const MOST_WAITING = 512;
  // The kinds of message (speaker_worklet.js).
  const CHANGE = 0;
  const KNOWN = 1;

  const note = document.getElementById("sound-note");
  let context = null;
  let node = null;
  let latency = LATENCY;
  let offset = null;  // the audio clock minus the page's, in seconds
  let lookedAt = 0;  // page seconds
  const waiting = [];  // kind, page seconds, value: three numbers a message
  let sending = false;

  function start() {
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext || !window.AudioWorkletNode) return;
    if (!context) {
      context = new AudioContext({latencyHint: "interactive"});
      context.onstatechange = showState;
      load().catch(error => console.error("sound: " + error));
    }
    if (context.state !== "running") context.resume().catch(() => {});
    showState();
  }

  async function load() {
    const [bytes] = await Promise.all([
      fetch("speaker.wasm").then(response => {
        if (!response.ok) throw new Error("speaker.wasm: " + response.status);
        return response.arrayBuffer();
      }),
      context.audioWorklet.addModule("speaker_worklet.js"),
    ]);
    node = new AudioWorkletNode(context, "keluma-speaker",
      {numberOfInputs: 0, outputChannelCount: [1], processorOptions: {wasm: bytes}});
    node.connect(context.destination);
    latency = Math.max(LATENCY, (context.baseLatency || 0) + (context.outputLatency || 0) + MARGIN);
  }

  function showState() {
    if (note) note.hidden = context.state === "running";
    if (context.state !== "running") offset = null;
  }

  // Whether the audio clock is tied to the page's, so that messages go.
  function tied() {
    if (!node || context.state !== "running") return false;
    if (offset !== null && performance.now() / 1000 < lookedAt + LOOK) return true;
    const stamp = context.getOutputTimestamp();
    if (!(stamp.performanceTime > 0)) return false;
    lookedAt = stamp.performanceTime / 1000;
    const now = stamp.contextTime - lookedAt;
    if (offset === null || Math.abs(now - offset) > JUMP) offset = now;
    else offset += (now - offset) * FOLLOW;
    return true;
  }

  // The messages of a task go over together, once it has run.
  function post(kind, pageMicros, value) {
    waiting.push(kind, pageMicros / 1e6, value);
    if (!sending) {
      sending = true;
      queueMicrotask(send);
    }
  }
  function send() {
    sending = false;
    if (!tied()) {
      if (waiting.length > 3 * MOST_WAITING) waiting.splice(0, waiting.length - 3 * MOST_WAITING / 2);
      return;
    }
    for (let i = 1; i < waiting.length; i += 3) waiting[i] += offset + latency;
    node.port.postMessage(waiting);
    waiting.length = 0;
  }

  for (const gesture of ["keydown", "keyup", "pointerdown", "pointerup", "touchend"]) {
    window.addEventListener(gesture, start, true);
  }

  return {
    // Tries to start the sound (the browser may refuse without a gesture).
    start,
    // The loudspeaker changes to `hz` (0: silence) at `pageMicros`.
    change(pageMicros, hz) { post(CHANGE, pageMicros, hz); },
    // The machine's sound is known up to `pageMicros`: beyond, it falls silent.
    knownUntil(pageMicros) { post(KNOWN, pageMicros, 0); },
    // The latency in seconds from a moment on the page's clock to its sound.
    latency() { return latency; },
  };
})();
