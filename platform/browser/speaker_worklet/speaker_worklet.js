"use strict";
// The loudspeaker on the page's audio thread: the speaker stream of the
// module speaker.wasm (its bytes come with the node's options) renders the
// tone changes that page_audio.js posts, each at the sample of its moment
// on the audio context's clock. A message is an array of three numbers
// each (kind, time, value), in their order: CHANGE (a tone change to value
// Hz) or KNOWN (the sound is known up to time).
const CHANGE = 0;
const KNOWN = 1;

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
    this.speaker = new WebAssembly.Instance(module, imports).exports;
    this.speaker._initialize();
    this.speaker.speaker_start(sampleRate, currentFrame);
    this.port.onmessage = event => {
      const messages = event.data;
      for (let i = 0; i + 2 < messages.length; i += 3) {
        if (messages[i] === CHANGE) this.speaker.speaker_change(messages[i + 1], messages[i + 2]);
        else if (messages[i] === KNOWN) this.speaker.speaker_known_until(messages[i + 1]);
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const at = this.speaker.speaker_render(out.length);
    out.set(new Float32Array(this.speaker.memory.buffer, at, out.length));
    return true;
  }
}

registerProcessor("keluma-speaker", SpeakerProcessor);
