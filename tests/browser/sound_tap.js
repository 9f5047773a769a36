"use strict";
const assert = require("assert");
// The page's audio output as it is played: an init script puts a tap (an
// audio worklet of the test's own) beside every connection to the audio
// context's output, which keeps the samples with their frames; the
// analysis finds the tones in them.

// In the page, before its scripts: what goes to the output is recorded
// into window.testSound, with the state of its context.
function installTap() {
  window.testSound = {rate: 0, chunks: [], state: null, states: []};
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      const source = this;
      const context = target.context;
      window.testSound.state = context.state;
      context.addEventListener("statechange", () => {
        window.testSound.state = context.state;
        window.testSound.states.push(context.state);
      });
      const code = `registerProcessor("test-tap", class extends AudioWorkletProcessor {
        process(inputs) {
          const channel = inputs[0][0];
          if (channel) this.port.postMessage([currentFrame, channel.slice()]);
          return true;
        }
      });`;
      const url = URL.createObjectURL(new Blob([code], {type: "text/javascript"}));
      context.audioWorklet.addModule(url).then(() => {
        const tap = new AudioWorkletNode(context, "test-tap", {numberOfOutputs: 0});
        tap.port.onmessage = event => window.testSound.chunks.push(event.data);
        window.testSound.rate = context.sampleRate;
        connect.call(source, tap);
      });
    }
    return result;
  };
}

// The samples recorded so far, from the first chunk's frame on, the frames
// that no chunk brought left silent.
async function recordedSound(page) {
  const {rate, first, base64} = await page.evaluate(() => {
    const {rate, chunks} = window.testSound;
    if (chunks.length === 0) return {rate, first: 0, base64: ""};
    const first = chunks[0][0];
    const last = chunks[chunks.length - 1];
    const samples = new Float32Array(last[0] + last[1].length - first);
    for (const [frame, data] of chunks) samples.set(data, frame - first);
    const bytes = new Uint8Array(samples.buffer);
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return {rate, first, base64: btoa(text)};
  });
  const bytes = Buffer.from(base64, "base64");
  const samples = new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
  return {rate, first, samples};
}

// Louder than this is sound; a quieter stretch this long parts two tones.
const THRESHOLD = 0.02;
const PAUSE_SECONDS = 0.01;

// The tones in `samples`: each from its first sample above the threshold
// to its last zero crossing, in seconds of the audio clock, with the
// frequency of its crossings and the times of all of them.
function tonesIn({rate, first, samples}) {
  const tones = [];
  let start = -1;
  let last = -1;
  const close = () => {
    const crossings = [];
    for (let k = start; k < last; ++k) {
      if ((samples[k] < 0) !== (samples[k + 1] < 0)) {
        crossings.push((first + k + samples[k] / (samples[k] - samples[k + 1])) / rate);
      }
    }
    const end = crossings[crossings.length - 1];
    tones.push({onset: (first + start) / rate, length: end - (first + start) / rate,
      hz: (crossings.length - 1) / 2 / (end - crossings[0]), crossings});
  };
  for (let k = 0; k < samples.length; ++k) {
    if (Math.abs(samples[k]) > THRESHOLD) {
      if (start < 0) start = k;
      last = k;
    } else if (start >= 0 && k - last > PAUSE_SECONDS * rate) {
      close();
      start = -1;
    }
  }
  if (start >= 0) close();
  return tones;
}

// The tones of a sound.log (lines "MS HZ", HZ 0 for silence): each from a
// change after silence to the next silence, in seconds, and whether it
// keeps its first frequency.
function tonesOfLog(text) {
  const changes = text.trim().split("\n").map(line => line.split(" ").map(Number));
  const tones = [];
  changes.forEach(([ms, hz], i) => {
    const before = i > 0 ? changes[i - 1][1] : 0;
    if (hz !== 0 && before === 0) tones.push({onset: ms / 1000, hz, steady: true});
    if (hz !== 0 && before !== 0) tones[tones.length - 1].steady = false;
    if (hz === 0 && before !== 0) tones[tones.length - 1].length = ms / 1000 - tones[tones.length - 1].onset;
  });
  return tones.filter(tone => tone.length !== undefined);
}

// The samples of a sound.wav (mono, 16-bit), as recordedSound gives them.
function wavSound(bytes) {
  let at = 12;
  let rate = 0;
  for (;;) {
    const id = bytes.toString("latin1", at, at + 4);
    const size = bytes.readUInt32LE(at + 4);
    if (id === "fmt ") rate = bytes.readUInt32LE(at + 12);
    if (id === "data") {
      const samples = new Float32Array(size / 2);
      for (let i = 0; i < samples.length; ++i) samples[i] = bytes.readInt16LE(at + 8 + 2 * i) / 32768;
      return {rate, first: 0, samples};
    }
    at += 8 + size + (size & 1);
  }
}

// How far a tone's onset and length in the page may lie from the machine's.
const TONE_TOLERANCE = 0.002;

// The frequency that the PC's timer gives for `hz`.
function timerFrequency(hz) {
  return 1193182 / Math.floor(1193182 / hz);
}

function assertWithin(actual, expected, tolerance, what) {
  assert.ok(Math.abs(actual - expected) <= tolerance,
    `${what}: ${actual} instead of ${expected} (within ${tolerance})`);
}

// The page's tones against the machine's sound.log: each tone that was
// heard whole, in order, its onset at its moment plus one latency, its
// length and (for a steady tone) its frequency as logged.
function assertTonesAsLogged(name, heard, log) {
  const got = tonesIn(heard);
  const want = tonesOfLog(log);
  assert.ok(got.length > 0, `${name}: no sound from the page`);
  const offsets = got.slice(0, want.length).map((tone, i) => tone.onset - want[i].onset);
  const latency = offsets.sort((a, b) => a - b)[offsets.length >> 1];
  const end = (heard.first + heard.samples.length) / heard.rate;
  const whole = want.filter(tone => tone.onset + tone.length + latency < end - 0.02);
  assert.ok(whole.length > 0, `${name}: no tone heard whole`);
  try {
    whole.forEach((tone, i) => {
      const what = `${name}: tone ${i + 1} (${tone.hz} Hz at ${tone.onset} s)`;
      assert.ok(i < got.length, `${what} is missing`);
      assertWithin(got[i].onset - latency, tone.onset, TONE_TOLERANCE, `${what}, its onset`);
      assertWithin(got[i].length, tone.length, TONE_TOLERANCE, `${what}, its length`);
      if (tone.steady) assertWithin(got[i].hz / timerFrequency(tone.hz), 1, 0.01, `${what}, its frequency`);
    });
  } catch (error) {
    const late = got.map((tone, i) => want[i] && `${want[i].onset} s: ${tone.hz.toFixed(0)} Hz, ` +
      `${((tone.onset - latency - want[i].onset) * 1000).toFixed(2)} ms late, ` +
      `${((tone.length - want[i].length) * 1000).toFixed(2)} ms longer`);
    error.message += `\n${name}, each tone from the page against the log:\n${late.join("\n")}`;
    error.stack = error.message;
    throw error;
  }
  assert.ok(got.length <= whole.length + 1, `${name}: ${got.length} tones from the page, ${whole.length} logged`);
  return got;
}

module.exports = {assertTonesAsLogged, assertWithin, installTap, recordedSound, tonesIn, tonesOfLog, wavSound};
