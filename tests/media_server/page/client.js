// The page the contract tests drive: the real web client, with a few calls the tests make through evaluate()
// and a log of the room events they wait for.

import { Room, RoomEvent, Track } from "livekit-client";
import { tones } from "./tones.js";

const events = [];
let room = null;
const log = (type, detail = {}) =>
  events.push({ type, at: performance.timeOrigin + performance.now(), ...detail });

const SOURCES = { microphone: Track.Source.Microphone, screen: Track.Source.ScreenShare };

function bind(current) {
  current
    .on(RoomEvent.ParticipantConnected, (p) => log("participantConnected", { identity: p.identity }))
    .on(RoomEvent.ParticipantDisconnected, (p) => log("participantDisconnected", { identity: p.identity }))
    .on(RoomEvent.TrackPublished, (pub, p) =>
      log("trackPublished", { identity: p.identity, source: pub.source }),
    )
    .on(RoomEvent.TrackSubscribed, (track, pub, p) => {
      const element = track.attach();
      document.getElementById("media").append(element);
      log("trackSubscribed", { identity: p.identity, source: pub.source });
    })
    .on(RoomEvent.TrackUnsubscribed, (track, pub, p) => {
      track.detach().forEach((element) => element.remove());
      log("trackUnsubscribed", { identity: p.identity, source: pub.source });
    })
    .on(RoomEvent.TrackMuted, (pub, p) => log("trackMuted", { identity: p.identity, source: pub.source }))
    .on(RoomEvent.TrackUnmuted, (pub, p) => log("trackUnmuted", { identity: p.identity, source: pub.source }))
    .on(RoomEvent.ActiveSpeakersChanged, (speakers) =>
      log("activeSpeakers", { identities: speakers.map((s) => s.identity) }),
    )
    .on(RoomEvent.Disconnected, (reason) => log("disconnected", { reason }));
}

function remotePublication(identity, source) {
  const participant = room?.remoteParticipants.get(identity);
  if (!participant) return null;
  return participant.getTrackPublication(SOURCES[source]) ?? null;
}

window.media = {
  async connect(url, token) {
    room = new Room();
    bind(room);
    try {
      await room.connect(url, token, { autoSubscribe: false });
      return { sid: room.localParticipant.sid, others: [...room.remoteParticipants.keys()] };
    } catch (error) {
      return { error: error.name, message: error.message, reason: error.reason, status: error.status };
    }
  },
  async publish(source) {
    if (source === "microphone") await room.localParticipant.setMicrophoneEnabled(true);
    else await room.localParticipant.setScreenShareEnabled(true, { audio: false });
  },
  async setMuted(source, muted) {
    const publication = room.localParticipant.getTrackPublication(SOURCES[source]);
    if (muted) await publication.mute();
    else await publication.unmute();
  },
  // Subscribes once the publication is known; false while it is not.
  subscribe(identity, source, subscribed = true) {
    const publication = remotePublication(identity, source);
    if (!publication) return false;
    publication.setSubscribed(subscribed);
    return true;
  },
  remote(identity, source) {
    const publication = remotePublication(identity, source);
    if (!publication) return null;
    return {
      subscribed: publication.isSubscribed,
      muted: publication.isMuted,
      hasTrack: !!publication.track,
    };
  },
  // What the receiver of a remote track has taken in so far.
  async inbound(identity, source) {
    const track = remotePublication(identity, source)?.track;
    if (!track?.receiver) return null;
    const stats = await track.receiver.getStats();
    for (const report of stats.values()) {
      if (report.type === "inbound-rtp") {
        return {
          packets: report.packetsReceived ?? 0,
          energy: report.totalAudioEnergy ?? 0,
          level: report.audioLevel ?? 0,
          frames: report.framesDecoded ?? 0,
        };
      }
    }
    return { packets: 0, energy: 0, level: 0, frames: 0 };
  },
  // The benchmark's tone: published by one page, listened to on the other.
  publishTones: () => tones.publish(room),
  directTones: () => tones.direct(),
  beep: (ms) => tones.beep(ms),
  listen(identity) {
    const track = remotePublication(identity, "microphone")?.track;
    if (!track) return false;
    tones.listen(track.mediaStreamTrack);
    return true;
  },
  onsets: () => tones.onsets(),
  events: () => events,
  state: () => room?.state ?? "none",
  async leave() {
    await room.disconnect();
  },
};
window.mediaReady = true;
