import { useEffect, useState } from "react";

import { logCallEvent } from "../call-log/call-log";
import type { CallMedia } from "../call-media-contract";
import { TrackEvent } from "../../media/livekit/livekit";
import { sourceTrackOf } from "../../media/microphone/noise-slot";
import { watchRtpStats } from "./watch-rtp-stats";

const ignoreLevel = () => undefined;

// Watches the call's published microphone while the strip shows it. Returns how many times the track was
// restarted, so that whatever reads the source track reads the new one.
export function useMicWatch(media: CallMedia, onLevel: (level: number | null) => void = ignoreLevel): number {
  const { input, room } = media;
  const [restarts, setRestarts] = useState(0);

  useEffect(() => {
    if (!input || !room) return;
    const restarted = () => setRestarts((n) => n + 1);
    input.on(TrackEvent.Restarted, restarted);
    const source = sourceTrackOf(input);
    const interrupted = () => {
      if (!input.isMuted) logCallEvent("interrupted");
    };
    const resumed = () => logCallEvent("resumed");
    source.addEventListener("mute", interrupted);
    source.addEventListener("unmute", resumed);
    const stop = watchRtpStats(input, {
      level: onLevel,
      fallback: () => room.localParticipant.audioLevel,
    });
    return () => {
      stop();
      input.off(TrackEvent.Restarted, restarted);
      source.removeEventListener("mute", interrupted);
      source.removeEventListener("unmute", resumed);
    };
  }, [input, room, restarts, onLevel]);

  return restarts;
}
