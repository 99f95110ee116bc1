import { getAudioSettings } from "./audio-settings";
import { openOutputPath, type OutputPath } from "./output-path";

// Short sounds on the same speakers share one path, so a burst of cues costs one audio context.

export interface SharedOutputHandle {
  ctx: AudioContext;
  gain: GainNode;
  ready: Promise<boolean>;
  close(): void;
}

interface SharedRecord {
  deviceId: string;
  path: OutputPath;
  clients: Set<() => void>;
}

let shared: SharedRecord | null = null;

export function acquireSharedOutput(deviceId: string, onFail: () => void): SharedOutputHandle {
  if (!shared || shared.deviceId !== deviceId) {
    // A record for another device stays open for the clients that still hold it.
    const clients = new Set<() => void>();
    const record: SharedRecord = {
      deviceId,
      clients,
      path: openOutputPath(deviceId, getAudioSettings().volume, () => {
        if (shared === record) shared = null;
        for (const client of [...clients]) client();
      }),
    };
    shared = record;
  }
  const record = shared;
  // Each handle is its own client, even when two handles are given the same callback.
  const client = () => onFail();
  record.clients.add(client);
  let closed = false;
  return {
    ctx: record.path.ctx,
    gain: record.path.gain,
    ready: record.path.ready,
    close: () => {
      if (closed) return;
      closed = true;
      record.clients.delete(client);
      if (record.clients.size > 0) return;
      record.path.close();
      if (shared === record) shared = null;
    },
  };
}
