import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { callLog, saveCallLog } from "../call-log/call-log";
import type { CallMediaHandlers } from "../call-media-contract";
import { getAudioSettings, systemDevice, updateAudioSettings } from "../../media/audio/audio-settings";
import * as livekit from "../../media/livekit/livekit";
import { deferred, FakeLocalTrack, FakeRoom, type Deferred } from "../../test/fake-livekit";
import { CallMediaSession } from "./call-media-session";

vi.mock("../../media/livekit/livekit", async (original) => ({
  ...(await original<typeof import("../../media/livekit/livekit")>()),
  createRoom: vi.fn(),
  connectRoom: vi.fn(),
  publishMicrophone: vi.fn(),
  createMicrophoneTrack: vi.fn(),
}));

const headset = { deviceId: "usb-headset", label: "Гарнитура" };

interface Stage {
  microphone: Deferred<FakeLocalTrack>;
  join: Deferred<{ url: string; token: string }>;
  connect: Deferred<void>;
  publish: Deferred<void>;
}

let room: FakeRoom;
let stage: Stage;
let handlers: {
  join: ReturnType<typeof vi.fn>;
  end: ReturnType<typeof vi.fn>;
  error: ReturnType<typeof vi.fn>;
};
let opened: FakeLocalTrack[];

const events = () => callLog.getSnapshot().map((e) => e.event);

function newSession() {
  return new CallMediaSession(
    "call-1",
    () => handlers as unknown as CallMediaHandlers,
    () => null,
  );
}

// Lets every pending step that can run, run.
const settle = async () => {
  for (let i = 0; i < 20; i++) await Promise.resolve();
};

beforeEach(() => {
  saveCallLog([]);
  updateAudioSettings({ input: systemDevice, noiseSuppression: true });
  // The engine suppresses noise itself: no suppressor is attached in these tests.
  vi.stubGlobal("navigator", {
    mediaDevices: { getSupportedConstraints: () => ({ noiseSuppression: true }) },
  });
  room = new FakeRoom();
  opened = [];
  stage = { microphone: deferred(), join: deferred(), connect: deferred(), publish: deferred() };
  handlers = { join: vi.fn(() => stage.join.promise), end: vi.fn(), error: vi.fn() };
  vi.mocked(livekit.createRoom).mockImplementation(() => room.asRoom);
  vi.mocked(livekit.connectRoom).mockImplementation(() => stage.connect.promise);
  vi.mocked(livekit.publishMicrophone).mockImplementation(() => stage.publish.promise);
  vi.mocked(livekit.createMicrophoneTrack).mockImplementation(() =>
    stage.microphone.promise.then((track) => {
      opened.push(track);
      return track.asTrack;
    }),
  );
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("a call's media session", () => {
  it("opens, joins, connects and publishes the microphone, logging each step", async () => {
    const session = newSession();
    const running = session.start();
    stage.microphone.resolve(new FakeLocalTrack());
    stage.join.resolve({ url: "wss://chat.example/media", token: "t" });
    stage.connect.resolve();
    stage.publish.resolve();
    await running;
    expect(events()).toEqual(["accepted", "connecting", "connected", "microphone"]);
    const state = session.state.getSnapshot();
    expect(state.input).toBe(opened[0]);
    expect(state.room).toBe(room);
    expect(state.needsInput).toBe(false);
    expect(vi.mocked(livekit.connectRoom)).toHaveBeenCalledWith(room, "wss://chat.example/media", "t");
    session.stop();
  });

  // Each row ends the call while one step is still waiting, then lets that step finish.
  it.each([
    ["the microphone opens", "microphone"],
    ["the join is asked for", "join"],
    ["the room connects", "connect"],
    ["the microphone is published", "publish"],
  ] as const)("ended while %s, leaves no live microphone and logs nothing after", async (_, pending) => {
    const session = newSession();
    const running = session.start();
    const order: (keyof Stage)[] = ["microphone", "join", "connect", "publish"];
    for (const step of order) {
      if (step === pending) break;
      if (step === "microphone") stage.microphone.resolve(new FakeLocalTrack());
      else if (step === "join") stage.join.resolve({ url: "wss://chat.example/media", token: "t" });
      else stage[step].resolve();
      await settle();
    }
    await settle();
    const loggedBefore = events().length;
    session.stop();
    if (pending === "microphone") stage.microphone.resolve(new FakeLocalTrack());
    else if (pending === "join") stage.join.resolve({ url: "wss://chat.example/media", token: "t" });
    else stage[pending].resolve();
    await running;
    await settle();

    expect(opened.length).toBe(1);
    expect(opened.every((track) => track.stopped)).toBe(true);
    expect(events().length).toBe(loggedBefore);
    expect(handlers.end).not.toHaveBeenCalled();
    expect(session.state.getSnapshot().input).toBeNull();
    if (pending !== "microphone" && pending !== "join") expect(room.disconnects).toBeGreaterThan(0);
  });

  it("does not log a device fault for a microphone request cut short by the end of the call", async () => {
    const session = newSession();
    const running = session.start();
    session.stop();
    stage.microphone.promise.catch(() => undefined);
    stage.microphone.reject(new DOMException("gone", "AbortError"));
    await running;
    expect(events()).toEqual(["accepted"]);
    expect(handlers.join).not.toHaveBeenCalled();
  });

  it("goes on without a microphone when access is denied, and connects one later", async () => {
    const session = newSession();
    const running = session.start();
    stage.microphone.reject(new DOMException("no", "NotAllowedError"));
    stage.join.resolve({ url: "wss://chat.example/media", token: "t" });
    stage.connect.resolve();
    await running;
    expect(events()).toEqual(["accepted", "denied", "connecting", "connected"]);
    expect(session.state.getSnapshot().needsInput).toBe(true);

    stage.microphone = deferred();
    session.reopen(headset);
    expect(session.state.getSnapshot().muting).toBe(true);
    stage.microphone.resolve(new FakeLocalTrack(headset.deviceId));
    stage.publish.resolve();
    await settle();
    expect(events().at(-1)).toBe("microphone");
    expect(session.state.getSnapshot()).toMatchObject({ needsInput: false, muting: false, input: opened[0] });
    expect(getAudioSettings().input).toEqual(headset);
    session.stop();
  });

  it("ends the call with a text when the media server cannot be reached", async () => {
    const session = newSession();
    const running = session.start();
    stage.microphone.resolve(new FakeLocalTrack());
    stage.join.resolve({ url: "wss://chat.example/media", token: "t" });
    stage.connect.reject(new Error("refused"));
    await running;
    expect(events()).toEqual(["accepted", "connecting", "networkError"]);
    expect(handlers.error).toHaveBeenLastCalledWith("Не удалось подключиться к медиасерверу.");
    expect(handlers.end).toHaveBeenCalledWith("call-1");
    expect(opened[0]!.stopped).toBe(true);
  });

  it("ends the call on a lasting disconnection, but not again after its own teardown", async () => {
    const session = newSession();
    const running = session.start();
    stage.microphone.resolve(new FakeLocalTrack());
    stage.join.resolve({ url: "wss://chat.example/media", token: "t" });
    stage.connect.resolve();
    stage.publish.resolve();
    await running;
    session.stop();
    await settle();
    expect(room.disconnects).toBe(1);
    expect(handlers.end).not.toHaveBeenCalled();
    expect(room.count()).toBe(0);
  });
});

describe("mute and device changes", () => {
  async function published() {
    const session = newSession();
    const running = session.start();
    const track = new FakeLocalTrack("built-in");
    stage.microphone.resolve(track);
    stage.join.resolve({ url: "wss://chat.example/media", token: "t" });
    stage.connect.resolve();
    stage.publish.resolve();
    await running;
    room.onMicrophoneEnabled = (on) => {
      track.isMuted = !on;
      track.emit(on ? "unmuted" : "muted");
    };
    return { session, track };
  }

  it("a device chosen while muted is only remembered, and applied before the next unmute", async () => {
    const { session, track } = await published();
    session.mute();
    await settle();
    expect(session.state.getSnapshot().muted).toBe(true);

    session.reopen(headset);
    await settle();
    expect(track.restarts).toEqual([]);
    expect(session.state.getSnapshot().pendingDevice).toEqual(headset);
    expect(getAudioSettings().input).toEqual(headset);

    session.mute();
    await settle();
    expect(track.restarts).toEqual([expect.objectContaining({ deviceId: { exact: "usb-headset" } })]);
    expect(room.localParticipant.enabled).toEqual([false, true]);
    expect(events().slice(-3)).toEqual(["muted", "inputRestart", "unmuted"]);
    expect(session.state.getSnapshot()).toMatchObject({ muted: false, muting: false, pendingDevice: null });
    session.stop();
  });

  it("a failed switch puts back the previous device where the microphone ended, and says so", async () => {
    const { session, track } = await published();
    track.restartTrack = async (options) => {
      track.restarts.push(options);
      if (track.restarts.length === 1) {
        track.mediaStreamTrack.readyState = "ended";
        throw new DOMException("gone", "NotFoundError");
      }
    };
    session.reopen(headset);
    await settle();
    expect(track.restarts[1]).toMatchObject({ deviceId: { exact: "built-in" } });
    expect(getAudioSettings().input).toEqual({ deviceId: "built-in", label: "Микрофон гарнитуры" });
    expect(events().at(-1)).toBe("deviceError");
    expect(handlers.error).toHaveBeenLastCalledWith(
      "Не удалось переключить микрофон. Выбери другой вход или нажми ↻.",
    );
    expect(session.state.getSnapshot().muting).toBe(false);
    session.stop();
  });
});
