"use strict";
// The loudspeaker on the page's audio thread: the speaker stream of the
// module speaker.wasm (its bytes come with the node's options) renders the
// tone changes that page_audio.js posts, each at the sample of its moment
// on the audio context's clock. A message is [kind, time, value]:
// "change" (a tone change to value Hz) or "known" (the sound is known up
// to time).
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
      const [kind, time, value] = event.data;
      if (kind === "change") this.speaker.speaker_change(time, value);
      else if (kind === "known") this.speaker.speaker_known_until(time);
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
