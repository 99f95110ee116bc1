/* global AudioWorkletProcessor, registerProcessor, sampleRate */
// PcmOutput: plays mono PCM that the page posts to its port as Float32Array chunks at the context's rate, on
// every output channel. "clear" drops what is queued. A gap in the feed plays silence, and the queue keeps at
// most two seconds, dropping the oldest, so a stalled output cannot fall ever further behind.
const MAX_QUEUED_SECONDS = 2;

class PcmOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;
    this.queued = 0;
    this.port.onmessage = (event) => this.receive(event.data);
  }

  receive(data) {
    if (data === "clear") {
      this.chunks = [];
      this.offset = 0;
      this.queued = 0;
      return;
    }
    if (!(data instanceof Float32Array) || data.length === 0) return;
    this.chunks.push(data);
    this.queued += data.length;
    const limit = MAX_QUEUED_SECONDS * sampleRate;
    while (this.queued > limit && this.chunks.length > 1) {
      this.queued -= this.chunks.shift().length - this.offset;
      this.offset = 0;
    }
  }

  process(_inputs, outputs) {
    const channels = outputs[0] ?? [];
    const first = channels[0];
    if (!first) return true;
    let filled = 0;
    while (filled < first.length && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      const count = Math.min(first.length - filled, chunk.length - this.offset);
      first.set(chunk.subarray(this.offset, this.offset + count), filled);
      filled += count;
      this.offset += count;
      this.queued -= count;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    first.fill(0, filled);
    for (const channel of channels.slice(1)) channel.set(first);
    return true;
  }
}

registerProcessor("pcm-output", PcmOutput);
