// A room: its participants, what each publishes, who subscribed to what, and the active speakers. Changes are
// told to the others as participant updates; the room never waits on a participant's peer connection.

import { randomBytes } from "node:crypto";
import { ParticipantInfo_State, Room as RoomInfo, SpeakerInfo, TrackType } from "@livekit/protocol";
import { SpeakerDetector } from "./speakers.mjs";

export const newSid = (prefix) => `${prefix}_${randomBytes(6).toString("base64url")}`;

export class Room {
  constructor(name, { onEmpty }) {
    this.name = name;
    this.sid = newSid("RM");
    this.createdAt = BigInt(Math.floor(Date.now() / 1000));
    this.participants = new Map(); // sid -> Participant
    this.speakers = new SpeakerDetector();
    this.onEmpty = onEmpty;
    this.speakerTimer = setInterval(() => this.announceSpeakers(), 200);
  }

  info() {
    return new RoomInfo({
      sid: this.sid,
      name: this.name,
      creationTime: this.createdAt,
      numParticipants: this.participants.size,
    });
  }

  others(participant) {
    return [...this.participants.values()].filter((p) => p !== participant);
  }

  byIdentity(identity) {
    return [...this.participants.values()].find((p) => p.identity === identity);
  }

  findTrack(trackSid) {
    for (const participant of this.participants.values()) {
      const track = participant.published.get(trackSid);
      if (track) return track;
    }
    return null;
  }

  add(participant) {
    this.participants.set(participant.sid, participant);
  }

  // Tells everybody else that `participant` changed (joined, published, muted, left).
  broadcastUpdate(participant) {
    const info = participant.info();
    for (const other of this.others(participant)) other.sendUpdate([info]);
  }

  remove(participant) {
    if (!this.participants.has(participant.sid)) return;
    // The client skips speaker changes for sids it no longer knows, so they go out before the departure.
    const stopped = this.speakers.forget(participant.sid);
    if (stopped.length > 0)
      this.sendSpeakers(stopped.map((sid) => new SpeakerInfo({ sid, level: 0, active: false })));
    this.participants.delete(participant.sid);
    for (const track of participant.published.values()) {
      for (const subscriber of track.subscribers) subscriber.dropSubscription(track);
    }
    for (const other of this.participants.values()) {
      other.forgetTrackOf(participant);
      other.sendUpdate([participant.info(ParticipantInfo_State.DISCONNECTED)]);
    }
    if (this.participants.size === 0) this.close();
  }

  announceSpeakers() {
    const tracks = [];
    for (const participant of this.participants.values()) {
      for (const track of participant.published.values()) {
        if (track.info.type === TrackType.AUDIO) tracks.push(track);
      }
    }
    const changes = this.speakers.evaluate(tracks);
    if (changes.length > 0) this.sendSpeakers(changes.map((change) => new SpeakerInfo(change)));
  }

  sendSpeakers(speakers) {
    for (const participant of this.participants.values()) participant.sendSpeakers(speakers);
  }

  close() {
    clearInterval(this.speakerTimer);
    this.onEmpty(this);
  }

  // What a test may ask: each participant's identity and the kinds of the tracks it publishes.
  describe() {
    return [...this.participants.values()].map((p) => ({
      identity: p.identity,
      tracks: [...p.published.values()].map((t) => ({
        sid: t.info.sid,
        kind: t.info.type === TrackType.AUDIO ? "audio" : "video",
        muted: t.info.muted,
        subscribers: [...t.subscribers].map((s) => s.identity),
      })),
    }));
  }
}
