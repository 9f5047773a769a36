"use strict";
// The loudspeaker on the page's audio thread: the speaker stream of the
// module speaker.wasm (its bytes come with the node's options) renders the
// tone changes that page_audio.js posts, each at the sample of its moment
// on the audio context's clock. A message is an array of three numbers
// each (kind, time, value), in their order: CHANGE (a tone change to value
// Hz), KNOWN (the sound is known up to time) or FLOOR (value is added to
// every sample from then on, far below the output's least step, so that
// the output is never exactly silent).
const CHANGE = 0;
const KNOWN = 1;
const FLOOR = 2;

class SpeakerProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const module = new WebAssembly.Module(options.processorOptions.wasm);
    const imports = {};
    for (const wanted of WebAssembly.Module.imports(module)) {
      imports[wanted.module] = imports[wanted.module] || {};
      imports[wanted.module][wanted.name] = () => {
        throw new Error("speaker.wasm: " + wanted.module + "." + wanted.name);
      };
    }
    this.floor = 0;
    this.speaker = new WebAssembly.Instance(module, imports).exports;
    this.speaker._initialize();
    this.speaker.speaker_start(sampleRate, currentFrame);
    this.port.onmessage = event => {
      const messages = event.data;
      for (let i = 0; i + 2 < messages.length; i += 3) {
        if (messages[i] === CHANGE) this.speaker.speaker_change(messages[i + 1], messages[i + 2]);
        else if (messages[i] === KNOWN) this.speaker.speaker_known_until(messages[i + 1]);
        else if (messages[i] === FLOOR) this.floor = messages[i + 2];
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const at = this.speaker.speaker_render(out.length);
    out.set(new Float32Array(this.speaker.memory.buffer, at, out.length));
    if (this.floor !== 0) for (let i = 0; i < out.length; ++i) out[i] += this.floor;
    return true;
  }
}

registerProcessor("keluma-speaker", SpeakerProcessor);
