import { useCallback, useEffect, useRef, useState, type RefObject } from "react";

import { logCallEvent } from "../../calls/call-log/call-log";
import { useAudioSettings } from "../../media/audio/audio-settings";
import type { RemoteTrack } from "../../media/livekit/livekit";

type SinkElement = HTMLAudioElement & { sinkId?: string; setSinkId?: (id: string) => Promise<void> };

// The other user's voice, played by the call bar's audio element on the chosen speakers. This engine chooses
// and lists outputs itself, so the element's own output choice is the only path here.
export function useRemoteAudio(
  track: RemoteTrack | null,
  onBlocked: (blocked: boolean) => void,
): { audio: RefObject<HTMLAudioElement | null>; retryOutput: () => boolean } {
  const audio = useRef<HTMLAudioElement | null>(null);
  const { output, volume } = useAudioSettings();
  const [retries, setRetries] = useState(0);
  const blockedRef = useRef(onBlocked);
  useEffect(() => {
    blockedRef.current = onBlocked;
  });
  const volumeRef = useRef(volume);
  useEffect(() => {
    volumeRef.current = volume;
    if (audio.current) audio.current.volume = volume;
  }, [volume]);

  useEffect(() => {
    const element = audio.current as SinkElement | null;
    if (!track || !element) return;
    let current = true;
    blockedRef.current(false);
    const start = async () => {
      if (output.deviceId !== "" || element.sinkId) await element.setSinkId?.(output.deviceId);
      if (!current) return;
      element.volume = volumeRef.current;
      track.attach(element);
      if (element.paused) await element.play();
      if (current) logCallEvent("playing");
    };
    start().catch(() => {
      if (!current) return;
      logCallEvent("outputError");
      blockedRef.current(true);
    });
    return () => {
      current = false;
      track.detach(element);
    };
  }, [track, output.deviceId, retries]);

  const retryOutput = useCallback(() => {
    setRetries((n) => n + 1);
    return false;
  }, []);
  return { audio, retryOutput };
}
