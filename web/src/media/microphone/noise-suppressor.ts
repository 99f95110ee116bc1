import { logCallEvent } from "../../calls/call-log/call-log";
import type { AudioProcessorOptions, TrackProcessor } from "../livekit/livekit";
import { TrackKind } from "../livekit/livekit";
import { loadRnnoiseNode, rnnoiseFiles } from "./rnnoise-files";

// RNNoise between the microphone and what the track sends, for engines without noise suppression of their own.
// It runs on its own 48 kHz context (the model's rate) and is a plain bypass whenever the filter is off or has
// failed, so the microphone never goes silent because of it.

export const rnnoiseSampleRate = 48_000;
export const contextStartWaitMs = 750;

interface RnnoiseNode extends AudioWorkletNode {
  destroy(): void;
}

const unavailable = () => new Error("Audio processor unavailable");

function resumeWithin(ctx: AudioContext, ms: number): Promise<void> {
  return Promise.race([
    ctx.resume().catch(() => undefined),
    new Promise<void>((resolve) => setTimeout(resolve, ms)),
  ]);
}

export class NoiseSuppressor implements TrackProcessor<typeof TrackKind.Audio, AudioProcessorOptions> {
  readonly name = "RNNoise";
  enabled: boolean;
  readonly context: AudioContext;
  readonly output: MediaStreamAudioDestinationNode;
  readonly processedTrack: MediaStreamTrack;
  node: RnnoiseNode | null = null;
  source: MediaStreamTrack | null = null;
  input: MediaStreamAudioSourceNode | null = null;
  failed = false;

  constructor(enabled: boolean) {
    this.enabled = enabled;
    this.context = new AudioContext({ sampleRate: rnnoiseSampleRate, latencyHint: "interactive" });
    this.output = this.context.createMediaStreamDestination();
    this.output.channelCount = 1;
    this.processedTrack = this.output.stream.getAudioTracks()[0]!;
  }

  readonly init = async ({ track }: { track: MediaStreamTrack }): Promise<void> => {
    const ctx = this.context;
    const [Node, wasm] = await Promise.all([
      loadRnnoiseNode(),
      fetch(rnnoiseFiles.wasmUrl).then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(unavailable()))),
      ctx.audioWorklet.addModule(rnnoiseFiles.workletUrl),
      resumeWithin(ctx, contextStartWaitMs),
    ]).then(([node, bytes]) => [node, bytes] as const);
    if (ctx.state !== "running" || ctx.sampleRate !== rnnoiseSampleRate || !WebAssembly.validate(wasm)) {
      throw unavailable();
    }
    const node = new Node(ctx, { maxChannels: 1, wasmBinary: wasm }) as RnnoiseNode;
    node.channelCount = 1;
    node.channelCountMode = "explicit";
    node.onprocessorerror = () => {
      this.failed = true;
      this.toggle(false);
      logCallEvent("noiseUnavailable");
    };
    this.node = node;
    await this.restart({ track });
  };

  readonly restart = async ({ track }: { track: MediaStreamTrack }): Promise<void> => {
    if (track === this.source) return;
    this.input?.disconnect();
    this.source = track;
    this.input = this.context.createMediaStreamSource(new MediaStream([track]));
    this.toggle(this.enabled);
  };

  toggle(on: boolean): void {
    this.enabled = on;
    if (!this.input) return;
    this.input.disconnect();
    this.node?.disconnect();
    if (on && this.node && !this.failed) {
      this.input.connect(this.node);
      this.node.connect(this.output);
    } else {
      this.input.connect(this.output);
    }
  }

  readonly destroy = async (): Promise<void> => {
    this.input?.disconnect();
    if (this.node) {
      this.node.onprocessorerror = null;
      this.node.disconnect();
      this.node.destroy();
      this.node = null;
    }
    this.processedTrack.stop();
    if (this.context.state !== "closed") await this.context.close().catch(() => undefined);
  };
}
