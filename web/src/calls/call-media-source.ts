import { useMemo, useRef, type ReactNode } from "react";

import type { CallMedia, UseCallMedia } from "./call-media-contract";

// Where the call store's hook and the call bar get the media side from: the one place that changes when the
// media engine is built in. Until then an active call carries signalling only: no microphone, no room, and the
// bar says the sound is connecting.
export const useCallMedia: UseCallMedia = () => {
  const audio = useRef<HTMLAudioElement | null>(null);
  return useMemo<CallMedia>(
    () => ({
      ready: false,
      needsInput: false,
      input: null,
      room: null,
      muted: false,
      blocked: false,
      muting: false,
      pendingDevice: null,
      mute: () => {},
      reopen: () => {},
      play: () => {},
      audio,
    }),
    [],
  );
};

// The microphone strip of the call bar.
export const CallMicrophone: (props: { media: CallMedia }) => ReactNode = () => null;
