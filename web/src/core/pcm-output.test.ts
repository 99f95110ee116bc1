// @vitest-environment node
import { describe, expect, it } from "vitest";

import source from "../../public/pcm-output.js?raw";

// The worklet runs in the audio rendering scope, which has its own globals; the test supplies them.

interface Processor {
  port: { onmessage: ((event: { data: unknown }) => void) | null };
  process(inputs: Float32Array[][], outputs: Float32Array[][]): boolean;
}

function loadProcessor(sampleRate = 8): { name: string; create: () => Processor } {
  class AudioWorkletProcessor {
    port = { onmessage: null };
  }
  let registered: { name: string; create: () => Processor } | undefined;
  const registerProcessor = (name: string, type: new () => Processor) => {
    registered = { name, create: () => new type() };
  };
  new Function("AudioWorkletProcessor", "registerProcessor", "sampleRate", source)(
    AudioWorkletProcessor,
    registerProcessor,
    sampleRate,
  );
  if (!registered) throw new Error("the worklet registered no processor");
  return registered;
}

function post(processor: Processor, data: unknown) {
  processor.port.onmessage?.({ data });
}

// One render quantum of `frames` samples on `channels` channels.
function render(processor: Processor, frames = 4, channels = 1): number[][] {
  const output = Array.from({ length: channels }, () => new Float32Array(frames).fill(9));
  expect(processor.process([], [output])).toBe(true);
  return output.map((channel) => [...channel]);
}

const samples = (...values: number[]) => new Float32Array(values);

describe("pcm-output", () => {
  it("registers under its module's name", () => {
    expect(loadProcessor().name).toBe("pcm-output");
  });

  it("plays posted chunks in order across quantum borders, then silence", () => {
    const processor = loadProcessor().create();
    post(processor, samples(0.1, 0.2, 0.3));
    post(processor, samples(0.4, 0.5));
    post(processor, samples(0.6));
    expect(render(processor)[0]).toEqual([...samples(0.1, 0.2, 0.3, 0.4)]);
    expect(render(processor)[0]).toEqual([...samples(0.5, 0.6, 0, 0)]);
    expect(render(processor)[0]).toEqual([0, 0, 0, 0]);
  });

  it("plays the same samples on every output channel", () => {
    const processor = loadProcessor().create();
    post(processor, samples(0.25, -0.25));
    const [left, right] = render(processor, 2, 2);
    expect(right).toEqual(left);
    expect(left).toEqual([0.25, -0.25]);
  });

  it.each([
    ["a plain array", [0.5, 0.5]],
    ["an empty chunk", new Float32Array(0)],
    ["a number", 0.5],
    ["an object", { samples: [0.5] }],
    ["integer samples", new Int16Array([1000, 2000])],
  ])("ignores %s", (_name, data) => {
    const processor = loadProcessor().create();
    post(processor, data);
    expect(render(processor)[0]).toEqual([0, 0, 0, 0]);
  });

  it("drops what is queued on clear", () => {
    const processor = loadProcessor().create();
    post(processor, samples(0.1, 0.2, 0.3, 0.4, 0.5, 0.6));
    render(processor);
    post(processor, "clear");
    expect(render(processor)[0]).toEqual([0, 0, 0, 0]);
    post(processor, samples(0.7));
    expect(render(processor)[0]).toEqual([...samples(0.7, 0, 0, 0)]);
  });

  it("keeps at most two seconds, dropping the oldest chunks", () => {
    // At 4 samples a second, two seconds are 8 samples.
    const processor = loadProcessor(4).create();
    post(processor, samples(0.1, 0.1, 0.1, 0.1));
    post(processor, samples(0.2, 0.2, 0.2, 0.2));
    post(processor, samples(0.3, 0.3, 0.3, 0.3));
    expect(render(processor, 8)[0]).toEqual([...samples(0.2, 0.2, 0.2, 0.2, 0.3, 0.3, 0.3, 0.3)]);
    expect(render(processor, 8)[0]).toEqual(Array(8).fill(0));
  });

  it("counts a partly played chunk by what is left of it", () => {
    const processor = loadProcessor(4).create();
    post(processor, samples(0.1, 0.1, 0.1, 0.1, 0.1, 0.1));
    render(processor, 4);
    // Two samples remain; six more make eight, exactly the limit, so nothing is dropped.
    post(processor, samples(0.2, 0.2, 0.2, 0.2, 0.2, 0.2));
    expect(render(processor, 8)[0]).toEqual([...samples(0.1, 0.1, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2)]);
  });

  it("survives a quantum without outputs", () => {
    const processor = loadProcessor().create();
    expect(processor.process([], [])).toBe(true);
    expect(processor.process([], [[]])).toBe(true);
  });
});
