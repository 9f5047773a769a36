"use strict";
// The page's sound: an audio context whose worklet (speaker_worklet.js,
// with the module speaker.wasm) renders the loudspeaker on the audio
// thread. The program hands over each tone change with its moment on the
// page's clock (performance.now()); each sounds LATENCY after its moment,
// wherever the page's main thread happens to be then, as long as it was
// handed over in time. Browsers let the sound start only in a gesture: the
// context is made and resumed in the handler of the first one, and until
// then the page shows the note #sound-note. While nothing sounds for QUIET
// seconds, and while the game pauses, the context is suspended, and it is
// resumed for the next tone.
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
  // Looks at currentTime that tie the clock by it (its steps are up to
  // 35 ms apart in WebKit here).
  const CLOCK_LOOKS = 64;
  // The output's stamp is believed when its performanceTime lies less than
  // STRAY before the page's clock and no more than STAMP_AHEAD (the clocks'
  // rounding) after it: WebKit's runs ahead by the context's age. Else the
  // tie is made from currentTime and the latencies.
  const STRAY = 0.5;
  const STAMP_AHEAD = 0.002;
  // Silence this long suspends the context: longer than every rest of the
  // melody (under 0.3 s), so that it plays through, and short enough that
  // the stream rests between two chirps of the devils (1.9 s apart) and
  // soon on a screen that waits for the player. Its next tone resumes it
  // in time (the program hands tones over up to a frame ahead), and the
  // player's next key or tap resumes it at once.
  const QUIET = 0.5;
  // A resume this quick is in time for the tone that asks for it (the
  // latency less what the audio thread renders ahead); a browser whose
  // resumes are slower keeps its sound running through silence, and so
  // does one whose clock is tied from currentTime, which takes a while to
  // settle after each start.
  const QUICK_RESUME = 0.02;
  const TRIAL = 0.2;
  // A pause's end waits this long at most for the sound to run again.
  const LONGEST_RESUME = 3;
  // While the context runs but its clock is not tied yet (it has just
  // started), the tie is tried this often (ms).
  const TIE_RETRY = 4;
  // Messages kept while the sound does not play yet, at most.
  const MOST_WAITING = 512;
  // The kinds of message (speaker_worklet.js).
  const CHANGE = 0;
  const KNOWN = 1;
  const FLOOR = 2;
  // WebKit renders further ahead once its output is no longer exactly
  // silent, which moves currentTime against the output by some 60 ms: where
  // the tie is made from currentTime, the worklet adds this much to every
  // sample (far below the output's least step), so that the tie holds when
  // a tone starts.
  const CLOCK_FLOOR = 1e-6;

  const Context = window.AudioContext || window.webkitAudioContext;
  const possible = Boolean(Context && window.AudioWorkletNode);
  const note = document.getElementById("sound-note");
  let context = null;
  let node = null;
  let latency = LATENCY;
  let offset = null;  // the audio clock minus the page's, in seconds
  let lookedAt = 0;  // page seconds
  const leads = [];  // currentTime's leads over the page's clock, by the last looks
  let looking = false;
  let floored = false;  // the worklet adds CLOCK_FLOOR
  const waiting = [];  // kind, page seconds, value: three numbers a message
  let sending = false;
  let retry = 0;
  let suspended = false;  // by the page, for silence or a pause
  let sounding = false;
  let held = false;  // the game pauses
  let quietTimer = 0;
  let holdTimer = 0;
  let resumesQuickly = false;  // until the first resume shows it
  let resumesTried = false;
  let startedAt = 0;  // the context's time when it last started

  // The browser lets the sound start now (where it tells).
  function activated() {
    return !navigator.userActivation || navigator.userActivation.isActive;
  }

  function start() {
    if (!possible || !activated()) return;
    if (!context) {
      context = new Context({latencyHint: "interactive"});
      context.onstatechange = stateChanged;
      load().then(tryResumes).catch(error => console.error("sound: " + error));
    }
    if (suspended) {
      if (!held) resume();
    } else if (context.state !== "running") {
      context.resume().catch(() => {});
    }
    if (!sounding) quietIn(QUIET);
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
    send();
  }

  // Whether the browser resumes the context quickly is tried once, as
  // soon as its worklet is in place: suspended for TRIAL seconds and
  // resumed, tones waiting meanwhile (Firefox here takes up to 2 s to resume
  // a context soon after its suspension).
  function tryResumes() {
    suspend();
    setTimeout(resume, TRIAL * 1000);
  }

  function suspend() {
    if (!context || suspended || context.state !== "running") return;
    suspended = true;
    context.suspend().catch(() => {});
  }
  // Resumes the context the page suspended; the promise is kept once it
  // runs again and its clock is tied, or after LONGEST_RESUME.
  function resume() {
    if (!suspended) return Promise.resolve();
    suspended = false;
    startedAt = context.currentTime;
    const from = performance.now();
    const resumed = context.resume()
      .then(() => {
        const quick = performance.now() - from <= QUICK_RESUME * 1000;
        resumesQuickly = quick && (resumesQuickly || !resumesTried);
        resumesTried = true;
        return tiedSoon();
      })
      .catch(() => {});
    return Promise.race([resumed, new Promise(done => setTimeout(done, LONGEST_RESUME * 1000))]);
  }
  // The promise is kept once the clocks are tied again.
  async function tiedSoon() {
    while (context.state === "running" && !tied()) {
      await new Promise(done => setTimeout(done, TIE_RETRY));
    }
    send();
  }
  function quietIn(seconds) {
    clearTimeout(quietTimer);
    quietTimer = setTimeout(() => {
      if (!sounding && !held && resumesQuickly && leads.length === 0) suspend();
    }, Math.max(0, seconds) * 1000);
  }

  function stateChanged() {
    showState();
    if (context.state !== "running") {
      offset = null;
      leads.length = 0;
    }
    else if (waiting.length > 0) send();
  }
  // The note asks for a gesture while the browser holds the sound back.
  function showState() {
    const held = possible && (!context || (context.state !== "running" && !suspended));
    note.style.visibility = held ? "visible" : "hidden";
  }

  // Whether the audio clock is tied to the page's, so that messages go.
  function tied() {
    if (!node || context.state !== "running") return false;
    const now = performance.now() / 1000;
    if (offset !== null && now < lookedAt + LOOK) return true;
    const stamped = stampedOffset(now);
    if (Number.isNaN(stamped)) return false;
    lookedAt = now;
    if (stamped === null) return tiedToClock();
    if (offset === null || leads.length > 0 || Math.abs(stamped - offset) > JUMP) offset = stamped;
    else offset += (stamped - offset) * FOLLOW;
    leads.length = 0;
    return true;
  }
  // The audio clock minus the page's at page time `now` (seconds) from the
  // output's stamp; null where the stamp is not believed, NaN while the
  // output has not stamped a sample since the context started (a stamp
  // from before a suspension tells of the clock before it).
  function stampedOffset(now) {
    if (!context.getOutputTimestamp) return null;
    const stamp = context.getOutputTimestamp();
    if (!(stamp.contextTime > startedAt)) return NaN;
    const at = stamp.performanceTime / 1000;
    return at > now - STRAY && at <= now + STAMP_AHEAD ? stamp.contextTime - at : null;
  }
  // The tie from currentTime, which moves in the audio thread's steps: its
  // lead over the page's clock at its highest over the last CLOCK_LOOKS
  // looks, made every TIE_RETRY before the first tie and every LOOK after,
  // also in silence, while the context runs (both clocks read together).
  function tiedToClock() {
    const audio = context.currentTime;
    const page = performance.now() / 1000;
    leads.push(audio - (context.baseLatency || 0) - (context.outputLatency || 0) - page);
    if (leads.length > CLOCK_LOOKS) leads.shift();
    if (leads.length < CLOCK_LOOKS) return false;
    offset = Math.max(...leads);
    if (!looking) lookOnAndOn();
    if (!floored) {
      floored = true;
      post(FLOOR, 0, CLOCK_FLOOR);
    }
    return true;
  }
  function lookOnAndOn() {
    looking = true;
    setTimeout(() => {
      looking = false;
      if (leads.length === CLOCK_LOOKS && tied()) lookOnAndOn();
    }, LOOK * 1000);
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
      if (node && context.state === "running" && !retry) {
        retry = setTimeout(() => {
          retry = 0;
          if (waiting.length > 0) send();
        }, TIE_RETRY);
      }
      return;
    }
    for (let i = 1; i < waiting.length; i += 3) waiting[i] += offset + latency;
    node.port.postMessage(waiting);
    waiting.length = 0;
  }

  for (const gesture of ["keydown", "pointerdown", "pointerup", "touchend", "click"]) {
    window.addEventListener(gesture, start, true);
  }
  if (!possible) note.textContent = "Dieser Browser kann hier keinen Ton spielen.";
  showState();

  return {
    // Tries to start the sound (the browser may refuse without a gesture).
    start,
    // The loudspeaker changes to `hz` (0: silence) at `pageMicros`.
    change(pageMicros, hz) {
      post(CHANGE, pageMicros, hz);
      sounding = hz !== 0;
      if (sounding) {
        clearTimeout(quietTimer);
        resume();
      } else {
        quietIn(pageMicros / 1e6 + latency + QUIET - performance.now() / 1000);
      }
    },
    // The machine's sound is known up to `pageMicros`: beyond, it falls silent.
    knownUntil(pageMicros) { post(KNOWN, pageMicros, 0); },
    // The game pauses (`paused`) or goes on: paused, the context is
    // suspended once the sound has faded; going on, the promise is kept
    // when it runs again.
    hold(paused) {
      held = paused;
      clearTimeout(quietTimer);
      clearTimeout(holdTimer);
      if (paused) {
        holdTimer = setTimeout(suspend, (latency + MARGIN) * 1000);
        return Promise.resolve();
      }
      if (!sounding) quietIn(QUIET);
      return resume();
    },
    // The latency in seconds from a moment on the page's clock to its sound.
    latency() { return latency; },
  };
})();
