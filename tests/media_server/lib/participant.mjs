// One connected client: its signalling socket and its single peer connection. The client always offers; the
// server answers, receiving the client's published tracks and sending the tracks it subscribed to on the
// receive-only sections the client keeps ready. A subscription that finds no free section asks the client
// for more (and for a new offer).

import {
  ClientConfiguration,
  JoinResponse,
  MediaSectionsRequirement,
  ParticipantInfo,
  ParticipantInfo_State,
  ParticipantPermission,
  ParticipantUpdate,
  Pong,
  ServerInfo,
  ServerInfo_Edition,
  SessionDescription,
  SignalRequest,
  SignalResponse,
  SignalTarget,
  SpeakersChanged,
  TrackInfo,
  TrackPublishedResponse,
  TrackType,
  TrickleRequest,
} from "@livekit/protocol";
import { AUDIO_LEVEL_URI, createPeerConnection } from "./peer.mjs";
import { newSid } from "./room.mjs";
import { isLoopbackCandidate, keepLoopbackCandidates, mediaSections } from "./sdp_sections.mjs";
import { AudioLevelWindow } from "./speakers.mjs";

export const SERVER_VERSION = "1.9.0";
// 16 keeps the client's data channels in-band: from 18 on it expects the server to create negotiated ones.
const SERVER_PROTOCOL = 16;

const kindOf = (type) => (type === TrackType.AUDIO ? "audio" : "video");

export class Participant {
  constructor({ room, identity, name, socket, timing, log }) {
    this.room = room;
    this.identity = identity;
    this.name = name;
    this.socket = socket;
    this.timing = timing; // { pingInterval, pingTimeout } in seconds
    this.log = log;
    this.sid = newSid("PA");
    this.joinedAt = Date.now();
    this.version = 1;
    this.state = ParticipantInfo_State.JOINED;
    this.published = new Map(); // track sid -> published track
    this.pendingByCid = new Map(); // the client's track id -> published track, until its section is seen
    this.subscriptions = new Set(); // published tracks of others this client subscribed to
    this.slots = new Map(); // mid -> { kind, mid, transceiver, track, streamId }
    this.hookedReceivers = new Set();
    this.chain = Promise.resolve();
    this.closed = false;
    this.pc = createPeerConnection();
    this.pc.onIceCandidate.subscribe((candidate) => {
      if (candidate) this.sendTrickle(candidate.toJSON());
    });
    this.pc.connectionStateChange.subscribe((state) => {
      if (state === "connected" && this.state !== ParticipantInfo_State.ACTIVE) {
        this.state = ParticipantInfo_State.ACTIVE;
        this.changed();
      }
    });
  }

  info(state = this.state) {
    return new ParticipantInfo({
      sid: this.sid,
      identity: this.identity,
      name: this.name,
      state,
      tracks: [...this.published.values()].map((t) => t.info),
      joinedAt: BigInt(Math.floor(this.joinedAt / 1000)),
      joinedAtMs: BigInt(this.joinedAt),
      version: this.version,
      isPublisher: this.published.size > 0,
      permission: new ParticipantPermission({ canSubscribe: true, canPublish: true, canPublishData: true }),
    });
  }

  changed() {
    this.version += 1;
    this.room.broadcastUpdate(this);
  }

  // ---- signalling out ----

  send(kase, value) {
    if (this.closed || this.socket.readyState !== 1) return;
    this.socket.send(new SignalResponse({ message: { case: kase, value } }).toBinary());
  }

  sendUpdate(participants) {
    this.send("update", new ParticipantUpdate({ participants }));
  }

  sendSpeakers(speakers) {
    this.send("speakersChanged", new SpeakersChanged({ speakers }));
  }

  sendTrickle(candidateInit) {
    this.send(
      "trickle",
      new TrickleRequest({ candidateInit: JSON.stringify(candidateInit), target: SignalTarget.PUBLISHER }),
    );
  }

  join(request) {
    this.send(
      "join",
      new JoinResponse({
        room: this.room.info(),
        participant: this.info(),
        otherParticipants: this.room.others(this).map((p) => p.info()),
        serverVersion: SERVER_VERSION,
        serverInfo: new ServerInfo({
          edition: ServerInfo_Edition.Standard,
          version: SERVER_VERSION,
          protocol: SERVER_PROTOCOL,
        }),
        iceServers: [],
        subscriberPrimary: false,
        pingInterval: this.timing.pingInterval,
        pingTimeout: this.timing.pingTimeout,
        clientConfiguration: new ClientConfiguration(),
      }),
    );
    this.armPingTimeout();
    for (const add of request.addTrackRequests) this.addTrack(add);
    if (request.publisherOffer) this.queue(() => this.answerOffer(request.publisherOffer));
  }

  // ---- signalling in ----

  receive(bytes) {
    this.armPingTimeout();
    let message;
    try {
      message = SignalRequest.fromBinary(new Uint8Array(bytes)).message;
    } catch (error) {
      this.log(`${this.identity}: unreadable signal message: ${error.message}`);
      return;
    }
    switch (message.case) {
      case "offer":
        this.queue(() => this.answerOffer(message.value));
        break;
      case "trickle":
        this.queue(() => this.addCandidate(message.value));
        break;
      case "addTrack":
        this.addTrack(message.value);
        break;
      case "mute":
        this.mute(message.value.sid, message.value.muted);
        break;
      case "subscription":
        this.updateSubscription(message.value);
        break;
      case "leave":
        this.close("left");
        break;
      case "ping":
        this.send("pong", BigInt(Date.now()));
        break;
      case "pingReq":
        this.send(
          "pongResp",
          new Pong({ lastPingTimestamp: message.value.timestamp, timestamp: BigInt(Date.now()) }),
        );
        break;
      default:
        // Track settings, layers, metadata and the rest change nothing a loopback room forwards.
        break;
    }
  }

  armPingTimeout() {
    clearTimeout(this.pingTimer);
    this.pingTimer = setTimeout(() => this.close("ping timeout"), this.timing.pingTimeout * 1000);
  }

  // Offers, answers and candidates touch the one peer connection in the order they came.
  queue(step) {
    this.chain = this.chain.then(step).catch((error) => {
      if (!this.closed) this.log(`${this.identity}: ${error.stack ?? error}`);
    });
    return this.chain;
  }

  async addCandidate(trickle) {
    if (trickle.target !== SignalTarget.PUBLISHER) return;
    let init;
    try {
      init = JSON.parse(trickle.candidateInit);
    } catch {
      return;
    }
    if (!init?.candidate || !isLoopbackCandidate(init.candidate)) return;
    await this.pc.addIceCandidate(init);
  }

  addTrack(request) {
    if (
      [...this.pendingByCid.keys(), ...[...this.published.values()].map((t) => t.cid)].includes(request.cid)
    ) {
      return;
    }
    const info = new TrackInfo({
      sid: newSid("TR"),
      type: request.type,
      name: request.name,
      muted: request.muted,
      width: request.width,
      height: request.height,
      source: request.source,
      layers: request.layers,
      simulcast: request.layers.length > 1,
      disableDtx: request.disableDtx,
      stereo: request.stereo,
      stream: request.stream,
      audioFeatures: request.audioFeatures,
      mimeType: request.type === TrackType.AUDIO ? "audio/opus" : "video/VP8",
    });
    const track = {
      info,
      cid: request.cid,
      owner: this,
      receiver: null,
      ssrc: null,
      levels: new AudioLevelWindow(),
      subscribers: new Set(),
      slots: new Set(),
    };
    this.pendingByCid.set(request.cid, track);
    this.send("trackPublished", new TrackPublishedResponse({ cid: request.cid, track: info }));
  }

  mute(trackSid, muted) {
    const track =
      this.published.get(trackSid) ?? [...this.pendingByCid.values()].find((t) => t.info.sid === trackSid);
    if (!track || track.info.muted === muted) return;
    track.info.muted = muted;
    if (this.published.has(trackSid)) this.changed();
  }

  updateSubscription(update) {
    const sids = new Set(update.trackSids);
    for (const group of update.participantTracks) for (const sid of group.trackSids) sids.add(sid);
    let changed = false;
    for (const sid of sids) {
      const track = this.room.findTrack(sid);
      if (!track || track.owner === this) continue;
      if (update.subscribe && !this.subscriptions.has(track)) {
        this.subscriptions.add(track);
        track.subscribers.add(this);
        changed = true;
      } else if (!update.subscribe && this.subscriptions.has(track)) {
        this.dropSubscription(track);
        changed = true;
      }
    }
    if (changed) this.renegotiate();
  }

  // The client renegotiates when asked: with free sections it only needs a new offer (0, 0), else it adds the
  // missing receive-only sections to it.
  renegotiate() {
    if (this.closed) return;
    const missing = { audio: 0, video: 0 };
    const free = { audio: 0, video: 0 };
    for (const slot of this.slots.values()) {
      if (!slot.track || !this.subscriptions.has(slot.track)) free[slot.kind] += 1;
    }
    for (const track of this.subscriptions) {
      if (!this.isSending(track)) {
        const kind = kindOf(track.info.type);
        if (free[kind] > 0) free[kind] -= 1;
        else missing[kind] += 1;
      }
    }
    this.send(
      "mediaSectionsRequirement",
      new MediaSectionsRequirement({ numAudios: missing.audio, numVideos: missing.video }),
    );
  }

  dropSubscription(track) {
    this.subscriptions.delete(track);
    track.subscribers.delete(this);
    for (const slot of this.slots.values()) {
      if (slot.track === track) this.releaseSlot(slot);
    }
    if (!this.closed) this.renegotiate();
  }

  forgetTrackOf(participant) {
    for (const track of [...this.subscriptions])
      if (track.owner === participant) this.dropSubscription(track);
  }

  // Whether one of this client's sections carries `track` (a track's slots are those of all its subscribers).
  isSending(track) {
    return [...track.slots].some((slot) => slot.owner === this);
  }

  releaseSlot(slot) {
    slot.track?.slots.delete(slot);
    slot.track = null;
  }

  // ---- negotiation ----

  async answerOffer(offer) {
    if (this.closed) return;
    const sdp = keepLoopbackCandidates(offer.sdp);
    const sections = mediaSections(sdp);
    await this.pc.setRemoteDescription({ type: "offer", sdp });
    const fresh = [];
    for (const transceiver of this.pc.getTransceivers()) {
      const section = sections.find((s) => s.mid === transceiver.mid);
      if (!section || section.port === 0) continue;
      if (section.direction === "sendonly" || section.direction === "sendrecv") {
        transceiver.setDirection("recvonly");
        this.bindPublished(transceiver, section);
      } else if (section.direction === "recvonly") {
        if (!this.slots.has(transceiver.mid)) {
          this.slots.set(transceiver.mid, {
            kind: transceiver.kind,
            mid: transceiver.mid,
            transceiver,
            track: null,
            owner: this,
          });
        }
      } else {
        transceiver.setDirection("inactive");
      }
    }
    this.fillSlots(fresh);
    const midToTrackId = {};
    for (const slot of this.slots.values()) {
      const sender = slot.transceiver.sender;
      if (slot.track) {
        slot.transceiver.setDirection("sendonly");
        // The client takes the publisher and the track from the stream id; without it the track is dropped.
        sender.streamIds = [`${slot.track.owner.sid}|${slot.track.info.sid}`];
        midToTrackId[slot.mid] = slot.track.info.sid;
      } else {
        slot.transceiver.setDirection("inactive");
        sender.streamIds = [];
      }
    }
    const answer = await this.pc.createAnswer();
    await this.pc.setLocalDescription(answer);
    this.send(
      "answer",
      new SessionDescription({
        type: "answer",
        sdp: this.pc.localDescription.sdp,
        id: offer.id,
        midToTrackId,
      }),
    );
    // A late video subscriber sees nothing until the next keyframe: ask the publisher for one now.
    for (const slot of fresh) slot.track.owner.requestKeyframe(slot.track);
    if ([...this.subscriptions].some((t) => !this.isSending(t))) this.renegotiate();
  }

  // Puts each subscribed track that has no section yet on a free one of its kind.
  fillSlots(fresh) {
    for (const slot of this.slots.values()) {
      if (slot.track && !this.subscriptions.has(slot.track)) this.releaseSlot(slot);
    }
    for (const track of this.subscriptions) {
      if (this.isSending(track)) continue;
      const slot = [...this.slots.values()].find((s) => !s.track && s.kind === kindOf(track.info.type));
      if (!slot) continue;
      if (slot.lastTrack && slot.lastTrack !== track) slot.sourceChanged = true;
      slot.track = track;
      slot.lastTrack = track;
      track.slots.add(slot);
      fresh.push(slot);
    }
  }

  bindPublished(transceiver, section) {
    if (this.hookedReceivers.has(transceiver)) return;
    const track = this.pendingByCid.get(section.trackId);
    if (!track) return;
    this.pendingByCid.delete(section.trackId);
    this.hookedReceivers.add(transceiver);
    track.info.mid = transceiver.mid;
    track.receiver = transceiver.receiver;
    this.published.set(track.info.sid, track);
    const levelId = () => transceiver.headerExtensions.find((e) => e.uri === AUDIO_LEVEL_URI)?.id;
    const forward = (rtp) => {
      track.ssrc = rtp.header.ssrc;
      if (track.info.type === TrackType.AUDIO) {
        const id = levelId();
        const extension = id && rtp.header.extensions.find((e) => e.id === id);
        if (extension) track.levels.add(extension.payload[0] & 0x7f);
      }
      for (const slot of track.slots) slot.owner.forward(slot, rtp);
    };
    transceiver.receiver.track.onReceiveRtp.subscribe(forward);
    this.changed();
  }

  forward(slot, rtp) {
    const sender = slot.transceiver.sender;
    if (slot.sourceChanged) {
      slot.sourceChanged = false;
      sender.replaceRTP(rtp.header);
    }
    sender.sendRtp(rtp).catch(() => {});
    if (!slot.hookedPli) {
      slot.hookedPli = true;
      sender.onPictureLossIndication.subscribe(() => slot.track?.owner.requestKeyframe(slot.track));
    }
  }

  requestKeyframe(track) {
    if (track.info.type !== TrackType.VIDEO || !track.receiver || track.ssrc === null) return;
    track.receiver.sendRtcpPLI(track.ssrc).catch(() => {});
  }

  // ---- leaving ----

  close(reason) {
    if (this.closed) return;
    this.closed = true;
    clearTimeout(this.pingTimer);
    this.log(`${this.identity}: ${reason}`);
    this.room.remove(this);
    try {
      this.socket.close();
    } catch {
      // already gone
    }
    this.pc.close().catch(() => {});
  }
}
