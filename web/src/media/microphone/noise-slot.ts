import { logCallEvent } from "../../calls/call-log/call-log";
import type { LocalAudioTrack } from "../livekit/livekit";
import { NoiseSuppressor } from "./noise-suppressor";
import { hasPlatformNoiseSuppression } from "./voice-constraints";

// The track's processor slot, as far as noise suppression uses it.

export function suppressorOf(track: LocalAudioTrack): NoiseSuppressor | null {
  const processor = track.getProcessor();
  return processor instanceof NoiseSuppressor ? processor : null;
}

// The microphone's own track. With a suppressor attached, the LiveKit track's media track is the processed
// one, whose label, settings and device events say nothing about the microphone.
export function sourceTrackOf(track: LocalAudioTrack): MediaStreamTrack {
  return suppressorOf(track)?.source ?? track.mediaStreamTrack;
}

export function isNoiseSuppressionActive(track: LocalAudioTrack): boolean {
  const suppressor = suppressorOf(track);
  return suppressor ? !suppressor.failed : hasPlatformNoiseSuppression();
}

export async function attachNoiseSuppressor(track: LocalAudioTrack, wish: () => boolean): Promise<void> {
  if (hasPlatformNoiseSuppression()) return;
  let suppressor: NoiseSuppressor | null = null;
  try {
    suppressor = new NoiseSuppressor(wish());
    await track.setAudioContext(suppressor.context);
    await track.setProcessor(suppressor);
    suppressor.toggle(wish());
  } catch {
    await suppressor?.destroy().catch(() => undefined);
    logCallEvent("noiseUnavailable");
  }
}

export function toggleNoiseSuppressor(track: LocalAudioTrack, on: boolean): boolean {
  const suppressor = suppressorOf(track);
  if (!suppressor) return false;
  suppressor.toggle(on);
  return true;
}
