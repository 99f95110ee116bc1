import type { AudioDevice } from "../audio/audio-settings";

// What every microphone of the page asks the engine for. Noise suppression and voice isolation follow the
// user's switch; echo cancellation and gain control are always on here (the device label serves a headset
// rule of other platforms and changes nothing on this one).

export interface VoiceConstraints {
  echoCancellation: boolean;
  noiseSuppression: boolean;
  autoGainControl: boolean;
  voiceIsolation: boolean;
}

export function voiceConstraints(label: string, wish: boolean): VoiceConstraints {
  void label;
  return { echoCancellation: true, noiseSuppression: wish, autoGainControl: true, voiceIsolation: wish };
}

// A chosen device is asked for exactly, so a missing one fails loudly instead of quietly opening another; the
// system's choice is a preference the engine may satisfy with any device.
export function deviceConstraint(deviceId: string): { deviceId: ConstrainDOMString } {
  return { deviceId: deviceId === "" ? { ideal: "default" } : { exact: deviceId } };
}

export function microphoneConstraints(device: AudioDevice, label: string, wish: boolean) {
  return { ...voiceConstraints(label, wish), ...deviceConstraint(device.deviceId) };
}

export const defaultInputLabel = (): Promise<string> => Promise.resolve("");

export function hasPlatformNoiseSuppression(): boolean {
  const supported = (navigator.mediaDevices?.getSupportedConstraints?.() ?? {}) as Record<string, unknown>;
  return supported.noiseSuppression === true || supported.voiceIsolation === true;
}
