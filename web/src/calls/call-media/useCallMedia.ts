import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";

import type { CallMedia, CallMediaHandlers } from "../call-media-contract";
import { CallMediaSession, idleCallMedia, type CallMediaState } from "./call-media-session";
import { useRemoteAudio } from "./useRemoteAudio";

const idleStore = { subscribe: () => () => undefined, getSnapshot: (): CallMediaState => idleCallMedia };

// One media session per active call id; none while `callId` is null.
export function useCallMedia(callId: string | null, handlers: CallMediaHandlers): CallMedia {
  const handlersRef = useRef(handlers);
  useEffect(() => {
    handlersRef.current = handlers;
  });
  const [session, setSession] = useState<CallMediaSession | null>(null);
  const sessionRef = useRef<CallMediaSession | null>(null);
  const store = session?.state ?? idleStore;
  const state = useSyncExternalStore(store.subscribe, store.getSnapshot);
  const { audio, retryOutput } = useRemoteAudio(state.remoteTrack, (blocked) =>
    sessionRef.current?.setBlocked(blocked),
  );

  useEffect(() => {
    if (!callId) return;
    const next = new CallMediaSession(
      callId,
      () => handlersRef.current,
      () => audio.current,
    );
    sessionRef.current = next;
    setSession(next);
    void next.start();
    return () => {
      next.stop();
      if (sessionRef.current === next) sessionRef.current = null;
      setSession((s) => (s === next ? null : s));
    };
  }, [callId, audio]);

  return useMemo<CallMedia>(
    () => ({
      ready: state.input !== null,
      needsInput: state.needsInput,
      input: state.input,
      room: state.room,
      muted: state.muted,
      blocked: state.blocked,
      muting: state.muting,
      pendingDevice: state.pendingDevice,
      mute: () => sessionRef.current?.mute(),
      reopen: (device) => sessionRef.current?.reopen(device),
      play: () => sessionRef.current?.play(retryOutput),
      audio,
    }),
    [state, audio, retryOutput],
  );
}
