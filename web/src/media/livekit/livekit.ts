import {
  createLocalAudioTrack,
  Room,
  RoomEvent,
  Track,
  TrackEvent,
  type AudioCaptureOptions,
  type LocalAudioTrack,
  type TrackPublishOptions,
} from "livekit-client";

// The one door to the media client library. Everything else of the page goes through these few calls and
// names, so that unit tests can replace this module whole and no other file depends on the library's shape.

export type {
  AudioCaptureOptions,
  AudioProcessorOptions,
  LocalAudioTrack,
  Participant,
  RemoteParticipant,
  RemoteTrack,
  RemoteTrackPublication,
  Room,
  TrackProcessor,
} from "livekit-client";

export { RoomEvent, TrackEvent };
export const TrackSource = Track.Source;
export const TrackKind = Track.Kind;

// Rooms are joined with nothing received until the page asks for it: remote microphones are subscribed one by
// one as they are published, and a remote screen only while someone watches it.
export const connectOptions = { autoSubscribe: false } as const;

// Plain Opus: no redundant copies of earlier frames and no silence suppression, so the packet flow that the
// statistics watcher reads never pauses while the user is quiet.
export const microphonePublishOptions: TrackPublishOptions = {
  source: Track.Source.Microphone,
  red: false,
  dtx: false,
};

export function createRoom(): Room {
  return new Room();
}

export function connectRoom(room: Room, url: string, token: string): Promise<void> {
  return room.connect(url, token, connectOptions);
}

export async function publishMicrophone(room: Room, track: LocalAudioTrack): Promise<void> {
  await room.localParticipant.publishTrack(track, microphonePublishOptions);
}

export function createMicrophoneTrack(options: AudioCaptureOptions): Promise<LocalAudioTrack> {
  return createLocalAudioTrack(options);
}

// The engine's own list of microphones, without a permission prompt.
export function listLocalAudioInputs(): Promise<MediaDeviceInfo[]> {
  return Room.getLocalDevices("audioinput", false);
}
