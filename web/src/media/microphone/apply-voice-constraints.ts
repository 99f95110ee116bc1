import { logCallEvent } from "../../calls/call-log/call-log";
import type { LocalAudioTrack } from "../livekit/livekit";
import { sourceTrackOf, suppressorOf } from "./noise-slot";
import { deviceConstraint, voiceConstraints } from "./voice-constraints";

// Whether the microphone runs with the noise-suppression wish, as the track itself reports it. An attached
// suppressor carries the wish itself; an engine that does not report the setting is taken at its word.
export function holdsNoiseWish(track: LocalAudioTrack, wish: boolean): boolean {
  if (suppressorOf(track)) return true;
  const reported = sourceTrackOf(track).getSettings().noiseSuppression;
  return typeof reported !== "boolean" || reported === wish;
}

// Brings a track opened under one noise-suppression wish to another one, when the user switched while it
// opened. Some engines accept new constraints but keep the processing they started with; such a microphone
// is restarted with the wish. Resolves false when the track still does not hold it, so that the caller can
// tell the user to reconnect the microphone instead of reporting a success.
export async function applyVoiceConstraints(
  track: LocalAudioTrack,
  label: string,
  log: boolean,
  wanted: boolean,
  current: boolean,
): Promise<boolean> {
  void label;
  if (wanted === current) return true;
  const source = sourceTrackOf(track);
  const constraints = voiceConstraints(source.label, current);
  try {
    await track.applyConstraints(constraints);
    if (!holdsNoiseWish(track, current)) {
      const deviceId = source.getSettings().deviceId ?? "";
      await track.restartTrack({ ...constraints, ...deviceConstraint(deviceId) });
    }
    if (log && sourceTrackOf(track).getSettings().echoCancellation !== true)
      logCallEvent("processingUnavailable");
    const held = holdsNoiseWish(track, current);
    if (log && !held) logCallEvent("processingUnavailable");
    return held;
  } catch {
    if (log) logCallEvent("processingUnavailable");
    return false;
  }
}
