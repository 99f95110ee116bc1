import { useSyncExternalStore } from "react";

import { Store } from "../../core/store";

// The user's audio choices for every microphone and sound of the page. They are page-wide, not per sign-in:
// loaded once when the page starts and written through on every change.

export interface AudioDevice {
  // The empty id is the system's default device.
  deviceId: string;
  label: string;
}

export interface AudioSettings {
  noiseSuppression: boolean;
  input: AudioDevice;
  output: AudioDevice;
  // The app volume, 0 to 1.
  volume: number;
}

export const AUDIO_SETTINGS_KEY = "korvel.audio.v1";

export const systemDevice: AudioDevice = Object.freeze({ deviceId: "", label: "Системное устройство" });

const defaults: AudioSettings = {
  noiseSuppression: true,
  input: systemDevice,
  output: systemDevice,
  volume: 1,
};

// Only the two fields of a device are kept, whatever else a caller or an older build put beside them.
function deviceOf(value: unknown): AudioDevice {
  if (typeof value !== "object" || value === null) return systemDevice;
  const { deviceId, label } = value as { deviceId?: unknown; label?: unknown };
  if (typeof deviceId !== "string" || typeof label !== "string") return systemDevice;
  return { deviceId, label };
}

export function parseAudioSettings(text: string | null): AudioSettings {
  let value: unknown;
  try {
    value = JSON.parse(text ?? "{}");
  } catch {
    return defaults;
  }
  if (typeof value !== "object" || value === null) return defaults;
  const stored = value as Record<string, unknown>;
  const volume = stored.volume;
  return {
    noiseSuppression: stored.noiseSuppression !== false,
    input: deviceOf(stored.input),
    output: deviceOf(stored.output),
    volume: typeof volume === "number" && Number.isFinite(volume) ? Math.min(1, Math.max(0, volume)) : 1,
  };
}

export class AudioSettingsStore {
  readonly #settings: Store<AudioSettings>;
  readonly #storage: () => Storage;

  constructor(storage: () => Storage = () => window.localStorage) {
    this.#storage = storage;
    let text: string | null = null;
    try {
      text = storage().getItem(AUDIO_SETTINGS_KEY);
    } catch {
      // Unreadable storage starts from the defaults.
    }
    this.#settings = new Store(parseAudioSettings(text));
  }

  readonly getSnapshot = (): AudioSettings => this.#settings.getSnapshot();
  readonly subscribe = (listener: () => void): (() => void) => this.#settings.subscribe(listener);

  readonly update = (patch: Partial<AudioSettings>): void => {
    const next = { ...this.getSnapshot(), ...patch };
    if (patch.input) next.input = deviceOf(patch.input);
    if (patch.output) next.output = deviceOf(patch.output);
    try {
      this.#storage().setItem(AUDIO_SETTINGS_KEY, JSON.stringify(next));
    } catch {
      // Kept in memory for this page's life.
    }
    this.#settings.set(next);
  };
}

export const audioSettings = new AudioSettingsStore();

export const getAudioSettings = (): AudioSettings => audioSettings.getSnapshot();
export const subscribeAudioSettings = (listener: () => void): (() => void) =>
  audioSettings.subscribe(listener);
export const updateAudioSettings = (patch: Partial<AudioSettings>): void => audioSettings.update(patch);

export function useAudioSettings(): AudioSettings {
  return useSyncExternalStore(subscribeAudioSettings, getAudioSettings);
}
