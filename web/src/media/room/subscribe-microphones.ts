import { RoomEvent, TrackSource, type Room } from "../livekit/livekit";

// Rooms are joined with automatic subscription off, so a remote voice is heard only once the page subscribes
// it. Every remote microphone is, as soon as it is published and again after a reconnection; screens are left
// to their viewers. Returns the function that stops watching.
export function subscribeRemoteMicrophones(room: Room): () => void {
  const refresh = () => {
    for (const participant of room.remoteParticipants.values()) {
      for (const publication of participant.trackPublications.values()) {
        if (publication.source === TrackSource.Microphone && !publication.isDesired)
          publication.setSubscribed(true);
      }
    }
  };
  const events = [
    RoomEvent.TrackPublished,
    RoomEvent.TrackUnpublished,
    RoomEvent.TrackMuted,
    RoomEvent.TrackUnmuted,
    RoomEvent.ParticipantConnected,
    RoomEvent.ParticipantDisconnected,
    RoomEvent.Reconnected,
  ] as const;
  for (const event of events) room.on(event, refresh);
  refresh();
  return () => {
    for (const event of events) room.off(event, refresh);
  };
}
