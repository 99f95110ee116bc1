// A media side that never starts: the call is signalling only, so the tests of the signalling and its wiring
// are not steered by a microphone or a media room.
import { createRef, useState, type ReactNode, type RefObject } from "react";

import type { CallMedia, UseCallMedia } from "../calls/call-media-contract";

// A media side with no microphone, no room and actions that do nothing.
export const idleMedia = (audio: RefObject<HTMLAudioElement | null>): CallMedia => ({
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
});

export const useCallMedia: UseCallMedia = () => {
  const [media] = useState(() => idleMedia(createRef<HTMLAudioElement>()));
  return media;
};

export const CallMicrophone: (props: { media: CallMedia }) => ReactNode = () => null;
