import type { LocalAudioTrack, RemoteTrack, Room } from "../media/livekit/livekit";

// Small stand-ins for the media client's room and tracks: only what the page touches, with the outcomes a
// test decides.

type Listener = (...args: unknown[]) => void;

class Emitter {
  readonly listeners = new Map<string, Set<Listener>>();
  on(event: string, listener: Listener) {
    if (!this.listeners.has(event)) this.listeners.set(event, new Set());
    this.listeners.get(event)!.add(listener);
    return this;
  }
  off(event: string, listener: Listener) {
    this.listeners.get(event)?.delete(listener);
    return this;
  }
  emit(event: string, ...args: unknown[]) {
    for (const listener of [...(this.listeners.get(event) ?? [])]) listener(...args);
  }
  count(): number {
    let n = 0;
    for (const set of this.listeners.values()) n += set.size;
    return n;
  }
}

export interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(error: unknown): void;
}

export function deferred<T = void>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

export class FakeMediaTrack extends EventTarget {
  id: string;
  label: string;
  enabled = true;
  muted = false;
  readyState: MediaStreamTrackState = "live";
  settings: MediaTrackSettings;
  constructor(id: string, label = "Микрофон гарнитуры", settings: MediaTrackSettings = {}) {
    super();
    this.id = id;
    this.label = label;
    this.settings = { deviceId: id, echoCancellation: true, ...settings };
  }
  getSettings() {
    return this.settings;
  }
}

let serial = 0;

export class FakeLocalTrack extends Emitter {
  stopped = false;
  isMuted = false;
  mediaStreamTrack: FakeMediaTrack;
  restarts: unknown[] = [];
  applied: unknown[] = [];
  restartTrack = async (options: unknown) => {
    this.restarts.push(options);
  };
  applyConstraints = async (constraints: unknown) => {
    this.applied.push(constraints);
  };
  getProcessor = () => undefined;
  getRTCStatsReport = async () => new Map() as unknown as RTCStatsReport;
  constructor(deviceId = `mic-${++serial}`) {
    super();
    this.mediaStreamTrack = new FakeMediaTrack(deviceId);
  }
  stop() {
    this.stopped = true;
    this.mediaStreamTrack.readyState = "ended";
  }
  get asTrack() {
    return this as unknown as LocalAudioTrack;
  }
}

export class FakeRoom extends Emitter {
  connected = false;
  disconnects = 0;
  canPlaybackAudio = true;
  remoteParticipants = new Map<string, unknown>();
  startAudio = async () => {};
  localParticipant = {
    audioLevel: 0,
    enabled: [] as boolean[],
    setMicrophoneEnabled: async (on: boolean) => {
      this.localParticipant.enabled.push(on);
      this.onMicrophoneEnabled(on);
    },
  };
  onMicrophoneEnabled: (on: boolean) => void = () => {};
  async disconnect() {
    this.disconnects++;
    this.connected = false;
    this.emit("disconnected");
  }
  get asRoom() {
    return this as unknown as Room;
  }
}

export function fakeRemoteTrack(stats: unknown[] = [], receiver?: unknown) {
  const media = new FakeMediaTrack("remote-voice");
  return {
    kind: "audio",
    isMuted: false,
    mediaStreamTrack: media,
    receiver,
    attach: () => {},
    detach: () => [],
    getRTCStatsReport: async () => new Map(stats.map((s, i) => [String((s as { id?: string }).id ?? i), s])),
  } as unknown as RemoteTrack & { mediaStreamTrack: FakeMediaTrack };
}
