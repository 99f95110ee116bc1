import { logCallEvent } from "../call-log/call-log";
import type { CallAudioDevice, CallMediaHandlers } from "../call-media-contract";
import { getAudioSettings, updateAudioSettings } from "../../media/audio/audio-settings";
import {
  connectRoom,
  createRoom,
  publishMicrophone,
  RoomEvent,
  TrackEvent,
  TrackKind,
  type LocalAudioTrack,
  type RemoteParticipant,
  type RemoteTrack,
  type Room,
} from "../../media/livekit/livekit";
import { applyVoiceConstraints } from "../../media/microphone/apply-voice-constraints";
import { sourceTrackOf } from "../../media/microphone/noise-slot";
import { openMicrophone } from "../../media/microphone/open-microphone";
import { deviceConstraint, voiceConstraints } from "../../media/microphone/voice-constraints";
import { subscribeRemoteMicrophones } from "../../media/room/subscribe-microphones";
import { Store } from "../../core/store";
import { callMediaTexts } from "./call-media-texts";
import { findMediaRoute } from "./media-route";
import { microphoneFailureEvent } from "./microphone-failure";
import { watchRtpStats } from "./watch-rtp-stats";

// The media side of one active call, from its first microphone request to its teardown. Every step that waits
// checks afterwards that the session is still live (or its room still the current one), so a call that ended
// meanwhile is left with no open track, no connection and no late log entry.

export interface CallMediaState {
  needsInput: boolean;
  input: LocalAudioTrack | null;
  room: Room | null;
  muted: boolean;
  blocked: boolean;
  muting: boolean;
  pendingDevice: CallAudioDevice | null;
  // The other user's voice, played by the call bar's element.
  remoteTrack: RemoteTrack | null;
}

export const idleCallMedia: CallMediaState = {
  needsInput: false,
  input: null,
  room: null,
  muted: false,
  blocked: false,
  muting: false,
  pendingDevice: null,
  remoteTrack: null,
};

export class CallMediaSession {
  readonly state = new Store<CallMediaState>(idleCallMedia);
  readonly #callId: string;
  readonly #handlers: () => CallMediaHandlers;
  readonly #element: () => HTMLAudioElement | null;
  readonly #abort = new AbortController();
  #live = true;
  #current: Room | null = null;
  #microphone: LocalAudioTrack | null = null;
  #lateEnabled = false;
  #opening = false;
  #remote: RemoteTrack | null = null;
  #stopRemoteWatch: (() => void) | null = null;
  #stopSubscriber: (() => void) | null = null;
  readonly #cleanups: (() => void)[] = [];

  constructor(callId: string, handlers: () => CallMediaHandlers, element: () => HTMLAudioElement | null) {
    this.#callId = callId;
    this.#handlers = handlers;
    this.#element = element;
  }

  get live(): boolean {
    return this.#live;
  }

  async start(): Promise<void> {
    const room = createRoom();
    this.#current = room;
    this.#watchElement();
    this.state.set(idleCallMedia);
    this.#handlers().error("");
    logCallEvent("accepted");
    this.#watchRoom(room);

    const track = await this.#open(getAudioSettings().input);
    if (!this.#live) {
      track?.stop();
      return;
    }
    this.#microphone = track;
    try {
      logCallEvent("connecting");
      const joined = await this.#handlers().join(this.#callId);
      if (!this.#live) return;
      await connectRoom(room, joined.url, joined.token);
      if (!this.#live) {
        await room.disconnect();
        return;
      }
    } catch {
      this.#microphone?.stop();
      this.#microphone = null;
      if (!this.#live) return;
      logCallEvent("networkError");
      this.#handlers().error(callMediaTexts.network);
      this.#handlers().end(this.#callId);
      await room.disconnect();
      return;
    }
    logCallEvent("connected");
    this.#stopSubscriber = subscribeRemoteMicrophones(room);
    this.state.update({ room });
    this.#lateEnabled = true;
    if (this.#microphone) await this.#publish(room, this.#microphone);
    else this.state.update({ needsInput: true });
  }

  stop(): void {
    if (!this.#live) return;
    this.#live = false;
    this.#lateEnabled = false;
    this.#abort.abort();
    const room = this.#current;
    this.#current = null;
    this.#stopRemoteWatch?.();
    this.#stopRemoteWatch = null;
    this.#remote = null;
    this.#stopSubscriber?.();
    for (const cleanup of this.#cleanups.splice(0)) cleanup();
    this.#microphone?.stop();
    this.#microphone = null;
    this.state.set(idleCallMedia);
    // Whatever the disconnection raises finds the session gone: the call is not ended a second time.
    void room?.disconnect().catch(() => undefined);
  }

  // Opens a microphone for this session; null when it would not open (logged while the session lives: a
  // request cut short by the end of the call is no device fault).
  async #open(device: CallAudioDevice): Promise<LocalAudioTrack | null> {
    try {
      return await openMicrophone(device, this.#abort.signal, true);
    } catch (error) {
      if (this.#live) logCallEvent(microphoneFailureEvent(error));
      return null;
    }
  }

  async #publish(room: Room, track: LocalAudioTrack): Promise<boolean> {
    try {
      await publishMicrophone(room, track);
    } catch {
      track.stop();
      if (this.#microphone === track) this.#microphone = null;
      if (this.#live) {
        logCallEvent("publishError");
        this.state.update({ needsInput: true });
      }
      return false;
    }
    if (!this.#live) {
      track.stop();
      return false;
    }
    logCallEvent("microphone");
    const follow = () => this.state.update({ muted: track.isMuted });
    track.on(TrackEvent.Muted, follow);
    track.on(TrackEvent.Unmuted, follow);
    this.#cleanups.push(() => {
      track.off(TrackEvent.Muted, follow);
      track.off(TrackEvent.Unmuted, follow);
    });
    this.state.update({ muted: track.isMuted, needsInput: false, input: track });
    await this.#startAudioIfPaused(room);
    return true;
  }

  #elementWaits(): boolean {
    const element = this.#element();
    return Boolean(element && element.srcObject && !element.muted && element.paused);
  }

  async #startAudioIfPaused(room: Room): Promise<void> {
    if (!this.#elementWaits()) return;
    try {
      await room.startAudio();
    } catch {
      this.#checkPlayback();
    }
  }

  #checkPlayback(): void {
    const element = this.#element();
    if (!this.#live || !this.#remote || !element || !element.srcObject || element.muted) return;
    this.state.update({ blocked: element.paused });
    if (element.paused) logCallEvent("playback");
  }

  #watchElement(): void {
    const element = this.#element();
    if (!element) return;
    const check = () => this.#checkPlayback();
    element.addEventListener("pause", check);
    element.addEventListener("playing", check);
    this.#cleanups.push(() => {
      element.removeEventListener("pause", check);
      element.removeEventListener("playing", check);
    });
  }

  #watchRoom(room: Room): void {
    const on = <A extends unknown[]>(event: RoomEvent, handler: (...args: A) => void) => {
      const listener = (...args: A) => handler(...args);
      room.on(event, listener as never);
      this.#cleanups.push(() => room.off(event, listener as never));
    };
    on(RoomEvent.TrackSubscribed, (track: RemoteTrack) => {
      if (!this.#live || track.kind !== TrackKind.Audio || !this.#element()) return;
      this.#stopRemoteWatch?.();
      this.#remote = track;
      this.state.update({ remoteTrack: track });
      this.#stopRemoteWatch = watchRtpStats(track);
      logCallEvent("remoteAudio");
      void findMediaRoute(track).then((route) => {
        if (route && this.#live && this.#remote === track) logCallEvent(route);
      });
    });
    on(RoomEvent.TrackUnsubscribed, (track: RemoteTrack) => {
      if (track === this.#remote) {
        this.#stopRemoteWatch?.();
        this.#stopRemoteWatch = null;
        this.#remote = null;
        if (this.#live) this.state.update({ blocked: false, remoteTrack: null });
      }
      track.detach();
    });
    on(RoomEvent.TrackSubscriptionFailed, (trackSid: string, participant?: RemoteParticipant) => {
      if (!this.#live) return;
      if (participant?.videoTrackPublications.has(trackSid)) return;
      logCallEvent("subscriptionFailed");
    });
    on(RoomEvent.AudioPlaybackStatusChanged, () => {
      if (!this.#live) return;
      const blocked = !room.canPlaybackAudio;
      this.state.update({ blocked });
      if (blocked) logCallEvent("playback");
    });
    on(RoomEvent.Reconnecting, () => {
      if (this.#live) logCallEvent("reconnecting");
    });
    on(RoomEvent.Reconnected, () => {
      if (this.#live) logCallEvent("reconnected");
    });
    on(RoomEvent.Disconnected, () => {
      if (this.#live) this.#handlers().end(this.#callId);
    });
  }

  readonly setBlocked = (blocked: boolean): void => {
    if (this.#live) this.state.update({ blocked });
  };

  // Connects a microphone after the call went on without one.
  async #connectLate(device: CallAudioDevice | undefined): Promise<void> {
    const room = this.#current;
    if (!this.#live || !this.#lateEnabled || !room || this.#opening || this.#microphone) return;
    this.#opening = true;
    this.state.update({ muting: true });
    try {
      const track = await this.#open(device ?? getAudioSettings().input);
      if (!track) return;
      if (!this.#live) {
        track.stop();
        return;
      }
      this.#microphone = track;
      const published = await this.#publish(room, track);
      if (published && device) updateAudioSettings({ input: device });
    } finally {
      this.#opening = false;
      if (this.#live) this.state.update({ muting: false });
    }
  }

  readonly mute = (): void => {
    void this.#change(false);
  };

  readonly reopen = (device?: CallAudioDevice): void => {
    if (this.state.getSnapshot().needsInput) void this.#connectLate(device);
    else void this.#change(true, device);
  };

  readonly play = (retryOutput: () => boolean): void => {
    if (retryOutput()) return;
    const room = this.#current;
    room?.startAudio().catch(() => {
      if (this.#live && this.#current === room) this.#handlers().error(callMediaTexts.playbackRefused);
    });
  };

  // A mute toggle, or a restart of the published microphone on `device` (or the same one).
  async #change(restart: boolean, device?: CallAudioDevice): Promise<void> {
    const room = this.#current;
    const snapshot = this.state.getSnapshot();
    const track = snapshot.input;
    if (!room || !track || snapshot.muting) return;
    const isCurrent = () => this.#current === room;
    if (restart && track.isMuted) {
      if (device) {
        this.state.update({ pendingDevice: device });
        updateAudioSettings({ input: device });
      }
      return;
    }
    const wasMuted = track.isMuted;
    const source = sourceTrackOf(track);
    const previousId = source.getSettings().deviceId ?? "";
    const previousLabel = source.label;
    const target = restart ? (device ?? null) : snapshot.pendingDevice;
    this.state.update({ muting: true });
    this.#handlers().error("");
    try {
      if (restart || (wasMuted && target)) {
        const wish = getAudioSettings().noiseSuppression;
        const label = target?.label || previousLabel;
        await track.restartTrack({
          ...deviceConstraint(target ? target.deviceId : previousId),
          ...voiceConstraints(label, wish),
        });
        if (!isCurrent()) return;
        await applyVoiceConstraints(track, label, true, wish, getAudioSettings().noiseSuppression);
        if (!isCurrent()) return;
        if (target) updateAudioSettings({ input: target });
        this.state.update({ pendingDevice: null });
        logCallEvent("inputRestart");
      }
      if (!restart) {
        await room.localParticipant.setMicrophoneEnabled(wasMuted);
        if (!isCurrent()) return;
        logCallEvent(track.isMuted ? "muted" : "unmuted");
      }
      if (!track.isMuted && this.#elementWaits()) {
        await room.startAudio().catch(() => {
          if (isCurrent()) this.state.update({ blocked: true });
        });
      }
    } catch {
      if (!isCurrent()) return;
      const ended = sourceTrackOf(track).readyState === "ended";
      if (!wasMuted && ended && previousId && target && target.deviceId !== previousId) {
        await track
          .restartTrack({
            ...deviceConstraint(previousId),
            ...voiceConstraints(previousLabel, getAudioSettings().noiseSuppression),
          })
          .catch(() => undefined);
      }
      if (!isCurrent()) return;
      this.state.update({ pendingDevice: null });
      if (target && previousId)
        updateAudioSettings({ input: { deviceId: previousId, label: previousLabel } });
      logCallEvent("deviceError");
      this.#handlers().error(callMediaTexts.switchFailed);
    } finally {
      if (isCurrent()) this.state.update({ muted: track.isMuted, muting: false });
    }
  }
}
