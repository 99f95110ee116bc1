import { describe, expect, it, vi } from "vitest";

import { AUDIO_SETTINGS_KEY, AudioSettingsStore, parseAudioSettings, systemDevice } from "./audio-settings";
import { devicesOfKind, listAudioDevices } from "./audio-devices";
import { levelPercent, litCells } from "./level";

describe("stored audio settings", () => {
  const defaults = { noiseSuppression: true, input: systemDevice, output: systemDevice, volume: 1 };
  it.each([
    ["nothing stored", null, defaults],
    ["unreadable text", "{", defaults],
    ["not an object", "[1]", { ...defaults }],
    ["a volume above range", '{"volume":3}', defaults],
    ["a volume below range", '{"volume":-1}', { ...defaults, volume: 0 }],
    ["a volume as text", '{"volume":"0.5"}', defaults],
    ["noise suppression 0", '{"noiseSuppression":0}', defaults],
    ["noise suppression false", '{"noiseSuppression":false}', { ...defaults, noiseSuppression: false }],
    ["an input without a label", '{"input":{"deviceId":"usb"}}', defaults],
    [
      "devices with extra fields",
      '{"input":{"deviceId":"usb","label":"USB","x":1},"output":{"deviceId":"hdmi","label":"HDMI"},"volume":0.4}',
      {
        ...defaults,
        input: { deviceId: "usb", label: "USB" },
        output: { deviceId: "hdmi", label: "HDMI" },
        volume: 0.4,
      },
    ],
  ])("%s", (_, text, expected) => {
    expect(parseAudioSettings(text)).toEqual(expected);
  });

  it("stores only a device's id and label, and keeps a change a full storage refuses", () => {
    const written = new Map<string, string>();
    let full = false;
    const storage = {
      getItem: (key: string) => written.get(key) ?? null,
      setItem: (key: string, value: string) => {
        if (full) throw new Error("full");
        written.set(key, value);
      },
    } as unknown as Storage;
    const store = new AudioSettingsStore(() => storage);
    const listener = vi.fn();
    store.subscribe(listener);
    store.update({ input: { deviceId: "usb", label: "USB", groupId: "g" } as never });
    expect(JSON.parse(written.get(AUDIO_SETTINGS_KEY)!).input).toEqual({ deviceId: "usb", label: "USB" });
    full = true;
    store.update({ volume: 0.2 });
    expect(store.getSnapshot().volume).toBe(0.2);
    expect(listener).toHaveBeenCalledTimes(2);
  });
});

describe("device lists", () => {
  const entry = (kind: string, deviceId: string, label = "") =>
    ({ kind, deviceId, label }) as MediaDeviceInfo;

  it("drops the system's entries and numbers unnamed devices within their kind", () => {
    const entries = [
      entry("audioinput", "default", "По умолчанию"),
      entry("audioinput", "", ""),
      entry("audioinput", "a1"),
      entry("audiooutput", "o1", "Динамики HDMI"),
      entry("audioinput", "a2", "USB"),
      entry("videoinput", "v1", "Камера"),
      entry("audiooutput", "o2"),
    ];
    expect(devicesOfKind(entries, "audioinput")).toEqual([
      { deviceId: "a1", label: "Микрофон 1" },
      { deviceId: "a2", label: "USB" },
    ]);
    expect(devicesOfKind(entries, "audiooutput")).toEqual([
      { deviceId: "o1", label: "Динамики HDMI" },
      { deviceId: "o2", label: "Динамики 2" },
    ]);
  });

  it("an engine that refuses the listing gives empty lists", async () => {
    vi.stubGlobal("navigator", { mediaDevices: { enumerateDevices: () => Promise.reject(new Error("no")) } });
    expect(await listAudioDevices()).toEqual({ inputs: [], outputs: [] });
  });
});

describe("the level meter's scale", () => {
  it.each([
    [-60, 0, 0],
    [-30, 50, 16],
    [0, 100, 32],
    [-59, 2, 1],
  ])("%d dB is %d%% and lights %d cells", (db, percent, cells) => {
    expect(levelPercent(db)).toBe(percent);
    expect(litCells(percent)).toBe(cells);
  });
});
