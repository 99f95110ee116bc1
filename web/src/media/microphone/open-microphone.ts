import type { AudioDevice } from "../audio/audio-settings";
import { getAudioSettings } from "../audio/audio-settings";
import { createMicrophoneTrack, type LocalAudioTrack } from "../livekit/livekit";
import { applyVoiceConstraints } from "./apply-voice-constraints";
import { attachNoiseSuppressor } from "./noise-slot";
import { defaultInputLabel, microphoneConstraints } from "./voice-constraints";

function throwIfAborted(signal: AbortSignal): void {
  if (signal.aborted) throw signal.reason ?? new DOMException("aborted", "AbortError");
}

// Every microphone of the page opens here. An abort at any point leaves nothing open: the track is stopped as
// soon as it exists, and the promise rejects with the abort reason.
export async function openMicrophone(
  device: AudioDevice,
  signal: AbortSignal,
  log = false,
): Promise<LocalAudioTrack> {
  const label = device.deviceId !== "" ? device.label : await defaultInputLabel();
  throwIfAborted(signal);
  const wanted = getAudioSettings().noiseSuppression;
  const track = await createMicrophoneTrack(microphoneConstraints(device, label, wanted));
  const onAbort = () => track.stop();
  signal.addEventListener("abort", onAbort, { once: true });
  try {
    throwIfAborted(signal);
    await applyVoiceConstraints(track, label, log, wanted, getAudioSettings().noiseSuppression);
    throwIfAborted(signal);
    await attachNoiseSuppressor(track, () => getAudioSettings().noiseSuppression);
    throwIfAborted(signal);
    return track;
  } catch (error) {
    track.stop();
    throw error;
  } finally {
    signal.removeEventListener("abort", onAbort);
  }
}
