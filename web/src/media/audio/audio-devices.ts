import type { AudioDevice } from "./audio-settings";

export interface AudioDeviceLists {
  inputs: AudioDevice[];
  outputs: AudioDevice[];
}

// Unnamed devices (no permission yet, or a driver without a name) are numbered within their own kind.
const unnamed: Record<"audioinput" | "audiooutput", string> = {
  audioinput: "Микрофон ",
  audiooutput: "Динамики ",
};

// The engine lists the system's choice twice: once as "default" (and the empty id) and once under the
// device's own id. Only real devices are listed; the system's choice is offered separately.
export const isRealDeviceId = (id: string): boolean => id !== "" && id !== "default";

export function devicesOfKind(
  entries: readonly MediaDeviceInfo[],
  kind: "audioinput" | "audiooutput",
): AudioDevice[] {
  const kept = entries.filter((entry) => entry.kind === kind && isRealDeviceId(entry.deviceId));
  return kept.map((entry, i) => ({
    deviceId: entry.deviceId,
    label: entry.label || `${unnamed[kind]}${i + 1}`,
  }));
}

export async function listAudioDevices(): Promise<AudioDeviceLists> {
  let entries: MediaDeviceInfo[] = [];
  try {
    entries = (await navigator.mediaDevices?.enumerateDevices()) ?? [];
  } catch {
    // An engine that refuses the listing offers only the system devices.
  }
  return { inputs: devicesOfKind(entries, "audioinput"), outputs: devicesOfKind(entries, "audiooutput") };
}
