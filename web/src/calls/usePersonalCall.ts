import { useMemo } from "react";

import { useStore } from "../core/store";
import type { CallMedia, UseCallMedia } from "./call-media-contract";
import { useCallMedia } from "./call-media-source";
import type { PersonalCall } from "./call-records";
import type { StateAction } from "./call-api";
import type { PersonalCallStore } from "./personal-call-store";

// The personal call as the home and the call bar see it.
export interface PersonalCallHandle {
  call: PersonalCall | null;
  // The media of the shown call while it is active; an idle session otherwise.
  media: CallMedia;
  message: string;
  busy: boolean;
  act: (action: StateAction, id?: string, peer?: string) => Promise<void>;
  dismiss: () => void;
}

// Reads the call store and runs the media side for the shown call exactly while it is active: the bar's hang
// up, the media side's own end and the loss rule all clear the shown call, which stops the media at once.
export function usePersonalCall(
  store: PersonalCallStore,
  useMedia: UseCallMedia = useCallMedia,
): PersonalCallHandle {
  const { call, message, busy } = useStore(store);
  const media = useMedia(call?.phase === "active" ? call.id : null, store.mediaHandlers);
  return useMemo(
    () => ({ call, media, message, busy, act: store.act, dismiss: store.dismiss }),
    [call, media, message, busy, store],
  );
}
