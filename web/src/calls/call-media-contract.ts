import type { RefObject } from "react";
import type { LocalAudioTrack, Room } from "livekit-client";
import type { JoinResult } from "./call-records";

// What the signalling and the media side of a personal call promise each other. The call store drives
// `useCallMedia(callId, handlers)` with the shown call's id while that call is active (null otherwise); the
// media side answers with a `CallMedia` that the call bar draws. Both sides are written against this file
// only, so either can be replaced by a fake in the other's tests.

// A microphone or speaker as the audio settings keep it: the empty id is the system's default device.
export interface CallAudioDevice {
  deviceId: string;
  label: string;
}

// How the media side reaches back into the signalling. `useCallMedia` reads them through a reference, so the
// latest ones are always the ones called.
export interface CallMediaHandlers {
  // Asks the chat server for the call's media room.
  join(id: string): Promise<JoinResult>;
  // The media connection could not be made or is lost for good: the call ends.
  end(id: string): void;
  // A status text for the call bar; the empty text clears it.
  error(text: string): void;
}

export interface CallMedia {
  // A microphone track is published.
  ready: boolean;
  // Connected, but no microphone could be opened or published; the user may connect one later.
  needsInput: boolean;
  // The published microphone track.
  input: LocalAudioTrack | null;
  // The media room of this call, once connected.
  room: Room | null;
  muted: boolean;
  // The remote voice is not playing (the output failed, or the engine waits for a gesture).
  blocked: boolean;
  // A mute, unmute, device change or late microphone connection is running.
  muting: boolean;
  // A microphone chosen while muted, applied on unmute.
  pendingDevice: CallAudioDevice | null;
  mute(): void;
  // Connects the microphone later (while `needsInput`), or restarts it on the given device or the same one.
  reopen(device?: CallAudioDevice): void;
  // Retries the remote voice after it was blocked.
  play(): void;
  // The `audio` element the call bar renders; the remote voice plays through it.
  audio: RefObject<HTMLAudioElement | null>;
}

export type UseCallMedia = (callId: string | null, handlers: CallMediaHandlers) => CallMedia;
