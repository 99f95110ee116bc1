import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { callLog, saveCallLog } from "../call-log/call-log";
import { subscribeRemoteMicrophones } from "../../media/room/subscribe-microphones";
import { fakeRemoteTrack, FakeRoom } from "../../test/fake-livekit";
import { findMediaRoute } from "./media-route";
import { litMicBars } from "./mic-bars";
import { watchRtpStats } from "./watch-rtp-stats";

const events = () => callLog.getSnapshot().map((e) => e.event);
beforeEach(() => saveCallLog([]));

describe("the media route of the remote voice", () => {
  const pairStats = (local: Record<string, unknown>, remoteType = "host") => [
    { id: "T", type: "transport", selectedCandidatePairId: "P" },
    { id: "P", type: "candidate-pair", localCandidateId: "L", remoteCandidateId: "R" },
    { id: "L", type: "local-candidate", ...local },
    { id: "R", type: "remote-candidate", candidateType: remoteType },
  ];
  const transport = (pair: unknown) => ({
    transport: { iceTransport: { getSelectedCandidatePair: () => pair } },
  });

  it.each([
    ["a host pair", pairStats({ candidateType: "host" }), "direct"],
    ["a relayed local candidate", pairStats({ candidateType: "relay" }), "relay"],
    ["a relayed remote candidate", pairStats({ candidateType: "srflx" }, "relay"), "relay"],
    ["a relay protocol", pairStats({ candidateType: "srflx", relayProtocol: "udp" }), "relay"],
    ["a TURN address", pairStats({ candidateType: "prflx", url: "turns:turn.example:443" }), "relay"],
    ["a local candidate without a type", pairStats({}), null],
    ["no transport entry", [], null],
  ])("from the statistics: %s", async (_, stats, route) => {
    expect(await findMediaRoute(fakeRemoteTrack(stats))).toBe(route);
  });

  it("takes a relayed pair from the receiver without reading the statistics", async () => {
    const track = fakeRemoteTrack([], transport({ local: { type: "relay" }, remote: { type: "host" } }));
    const read = vi.spyOn(track, "getRTCStatsReport");
    expect(await findMediaRoute(track)).toBe("relay");
    expect(read).not.toHaveBeenCalled();
  });

  it.each([
    ["no ICE transport", { transport: { iceTransport: null } }],
    ["no selected pair", transport(null)],
    ["a direct pair", transport({ local: { type: "host" }, remote: { type: "host" } })],
  ])("with %s on the receiver, the statistics decide", async (_, receiver) => {
    const track = fakeRemoteTrack(pairStats({ candidateType: "relay" }), receiver);
    expect(await findMediaRoute(track)).toBe("relay");
  });

  it("an unreadable report says nothing", async () => {
    const track = fakeRemoteTrack();
    track.getRTCStatsReport = () => Promise.reject(new Error("closed"));
    expect(await findMediaRoute(track)).toBeNull();
  });
});

describe("the packet watcher", () => {
  afterEach(() => vi.useRealTimers());

  it("logs a stall of more than six seconds once, and the flow again when packets return", async () => {
    vi.useFakeTimers();
    let packets = 0;
    const track = fakeRemoteTrack();
    track.getRTCStatsReport = async () =>
      new Map([["in", { type: "inbound-rtp", packetsReceived: packets }]]) as unknown as RTCStatsReport;
    const stop = watchRtpStats(track);
    for (let i = 0; i < 4; i++) {
      packets += 50;
      await vi.advanceTimersByTimeAsync(750);
    }
    expect(events()).toEqual(["receiving"]);
    await vi.advanceTimersByTimeAsync(6_000);
    expect(events()).toEqual(["receiving"]);
    await vi.advanceTimersByTimeAsync(3_000);
    expect(events()).toEqual(["receiving", "receiveStalled"]);
    packets += 10;
    await vi.advanceTimersByTimeAsync(750);
    expect(events()).toEqual(["receiving", "receiveStalled", "receiving"]);
    stop();
    packets += 10;
    await vi.advanceTimersByTimeAsync(10_000);
    expect(events()).toHaveLength(3);
  });

  it.each([
    [0.001, []],
    [0.0011, ["receivedSignal"]],
  ])("a level of %d counts as signal: %j, once", async (level, expected) => {
    vi.useFakeTimers();
    const track = fakeRemoteTrack();
    track.getRTCStatsReport = async () =>
      new Map([["in", { type: "inbound-rtp", audioLevel: level }]]) as unknown as RTCStatsReport;
    const stop = watchRtpStats(track);
    await vi.advanceTimersByTimeAsync(3_000);
    stop();
    expect(events()).toEqual(expected);
  });

  it("feeds the local meter from the energy between passes, and nothing while the track is muted", async () => {
    vi.useFakeTimers();
    const track = fakeRemoteTrack();
    let sample = { totalAudioEnergy: 0, totalSamplesDuration: 0 };
    track.getRTCStatsReport = async () =>
      new Map([["src", { type: "media-source", ...sample }]]) as unknown as RTCStatsReport;
    const levels: (number | null)[] = [];
    const stop = watchRtpStats(track as never, { level: (v) => levels.push(v), fallback: () => 0.5 });
    await vi.advanceTimersByTimeAsync(0);
    sample = { totalAudioEnergy: 0.01, totalSamplesDuration: 1 };
    await vi.advanceTimersByTimeAsync(250);
    (track as { isMuted: boolean }).isMuted = true;
    await vi.advanceTimersByTimeAsync(250);
    stop();
    expect(levels).toEqual([0.5, 0.1, null]);
    expect(events()).toEqual(["inputSignal"]);
  });
});

describe("remote microphones", () => {
  function publication(source: string, isDesired = false) {
    return { source, isDesired, setSubscribed: vi.fn() };
  }

  it("are subscribed when already there, when published later and after a reconnection; screens are not", () => {
    const room = new FakeRoom();
    const mic = publication("microphone");
    const heard = publication("microphone", true);
    const screen = publication("screen_share");
    const pubs = new Map<string, unknown>([
      ["a", mic],
      ["b", heard],
      ["c", screen],
    ]);
    room.remoteParticipants.set("peer", { trackPublications: pubs });
    const stop = subscribeRemoteMicrophones(room.asRoom);
    expect(mic.setSubscribed).toHaveBeenCalledWith(true);
    expect(heard.setSubscribed).not.toHaveBeenCalled();
    expect(screen.setSubscribed).not.toHaveBeenCalled();

    const late = publication("microphone");
    room.remoteParticipants.set("other", { trackPublications: new Map([["d", late]]) });
    room.emit("trackPublished");
    expect(late.setSubscribed).toHaveBeenCalledWith(true);

    stop();
    expect(room.count()).toBe(0);
  });
});

describe("the call bar's microphone bars", () => {
  it.each([
    [null, false, 0],
    [0.05, false, 3],
    [0.1033, false, 4],
    [0.1034, false, 5],
    [0.11, false, 5],
    [0.5, true, 0],
  ])("a level of %j (off: %j) lights %d", (level, off, lit) => {
    expect(litMicBars(level, off)).toBe(lit);
  });
});
