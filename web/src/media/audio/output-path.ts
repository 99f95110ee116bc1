// A small Web Audio graph that ends on the chosen speakers. The speaker test, the self-monitor, the cues and
// the ringtone play through such paths.

export interface OutputPath {
  ctx: AudioContext;
  // Sources connect here; it leads to the output.
  gain: GainNode;
  // Idempotent.
  close(): void;
  // True once connected to the device; false when the path failed or was closed first. Never rejects.
  ready: Promise<boolean>;
}

export interface OutputPathOptions {
  // The path shares this analyser's context and plays what comes out of it.
  meter: AnalyserNode;
  onPlaying(): void;
}

// A self-monitor that stays silent this long is taken for a device that will never play.
export const outputWatchdogMs = 3_500;

// Native outputs of other platforms carry this prefix; the engine's own ids never do.
export const isNativeOutput = (deviceId: string): boolean => deviceId.startsWith("coreaudio:");

type SinkContext = AudioContext & { setSinkId?: (id: string) => Promise<void>; sinkId?: unknown };
type SinkElement = HTMLAudioElement & { setSinkId?: (id: string) => Promise<void> };

function throwIfAborted(signal: AbortSignal): void {
  if (signal.aborted) throw signal.reason ?? new DOMException("aborted", "AbortError");
}

// Resolves with the node that sources must be connected to for the sound to reach `deviceId`.
export async function routeToOutput(
  ctx: AudioContext,
  deviceId: string,
  signal: AbortSignal,
): Promise<AudioNode> {
  throwIfAborted(signal);
  const sinkCtx = ctx as SinkContext;
  if (deviceId === "" && !sinkCtx.sinkId) return ctx.destination;
  if (typeof sinkCtx.setSinkId === "function") {
    await sinkCtx.setSinkId(deviceId);
    return ctx.destination;
  }
  // An engine whose contexts cannot choose a device plays the graph through an element that can.
  const destination = ctx.createMediaStreamDestination();
  const element = new Audio() as SinkElement;
  signal.addEventListener(
    "abort",
    () => {
      element.pause();
      element.srcObject = null;
      for (const track of destination.stream.getTracks()) track.stop();
    },
    { once: true },
  );
  await element.setSinkId?.(deviceId);
  throwIfAborted(signal);
  element.srcObject = destination.stream;
  await element.play();
  return destination;
}

export function openOutputPath(
  deviceId: string,
  gainValue: number,
  onFail: () => void,
  options?: OutputPathOptions,
): OutputPath {
  const meter = options?.meter;
  const ctx = meter ? (meter.context as AudioContext) : new AudioContext({ latencyHint: "interactive" });
  const gain = ctx.createGain();
  gain.gain.value = gainValue;
  const abort = new AbortController();
  let closed = false;
  let meterConnected = false;
  let flowing = false;
  let watchdog: ReturnType<typeof setTimeout> | undefined;

  const close = () => {
    if (closed) return;
    closed = true;
    abort.abort();
    clearTimeout(watchdog);
    if (meterConnected && meter) meter.disconnect(gain);
    gain.disconnect();
    if (!meter) ctx.close().catch(() => undefined);
  };
  const fail = () => {
    if (closed) return;
    close();
    onFail();
  };
  const startFlowing = () => {
    if (flowing) return;
    flowing = true;
    clearTimeout(watchdog);
    options?.onPlaying();
  };
  if (options) watchdog = setTimeout(fail, outputWatchdogMs);

  const ready = (async () => {
    try {
      const [, node] = await Promise.all([ctx.resume(), routeToOutput(ctx, deviceId, abort.signal)]);
      if (closed) return false;
      gain.connect(node);
      if (meter) {
        meter.connect(gain);
        meterConnected = true;
      }
      startFlowing();
      return true;
    } catch {
      fail();
      return false;
    }
  })();

  return { ctx, gain, close, ready };
}
