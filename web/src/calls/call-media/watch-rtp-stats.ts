import { logCallEvent } from "../../calls/call-log/call-log";
import type { LocalAudioTrack, RemoteTrack } from "../../media/livekit/livekit";

// Watches one audio track's packets and level: the call log learns when packets start, stall for more than
// six seconds and start again, and when the first real sound passes; a local watcher also feeds a level meter.

export interface LocalLevel {
  level(value: number | null): void;
  fallback(): number;
}

export const stallAfterMs = 6_000;
export const localEveryMs = 250;
export const remoteEveryMs = 750;
export const signalFloor = 0.001;

type StatsEntry = Record<string, unknown>;
const finite = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

export function watchRtpStats(track: LocalAudioTrack | RemoteTrack, local?: LocalLevel): () => void {
  const rtpType = local ? "outbound-rtp" : "inbound-rtp";
  const levelType = local ? "media-source" : "inbound-rtp";
  const flowing = local ? "sending" : "receiving";
  const stalled = local ? "sendStalled" : "receiveStalled";
  const signalled = local ? "inputSignal" : "receivedSignal";
  let stopped = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let previousPackets: number | null = null;
  let lastGrowth = Date.now();
  let state: "idle" | "active" | "stalled" = "idle";
  let energy: { total: number; duration: number } | null = null;
  let signalSeen = false;

  const pass = async () => {
    let report: RTCStatsReport | undefined;
    try {
      report = await track.getRTCStatsReport();
    } catch {
      if (!stopped) local?.level(local.fallback());
      return;
    }
    if (stopped) return;
    const media = track.mediaStreamTrack;
    let level: number | null = null;
    report?.forEach((entry: StatsEntry) => {
      if (entry.type === rtpType) {
        const packets = local ? entry.packetsSent : entry.packetsReceived;
        if (!finite(packets) || track.isMuted || !media?.enabled) {
          lastGrowth = Date.now();
          state = "idle";
        } else if (previousPackets !== null && packets > previousPackets) {
          if (state !== "active") logCallEvent(flowing);
          lastGrowth = Date.now();
          state = "active";
        } else if (state !== "stalled" && Date.now() - lastGrowth > stallAfterMs) {
          logCallEvent(stalled);
          state = "stalled";
        }
        previousPackets = finite(packets) ? packets : null;
      }
      if (entry.type === levelType) {
        if (finite(entry.audioLevel)) level = entry.audioLevel;
        const total = entry.totalAudioEnergy;
        const duration = entry.totalSamplesDuration;
        if (finite(total) && finite(duration)) {
          if (energy && energy.duration < duration && energy.total <= total) {
            level = Math.max(level ?? 0, Math.sqrt((total - energy.total) / (duration - energy.duration)));
          }
          energy = { total, duration };
        }
      }
    });
    if (local) {
      if (!media?.enabled || media.muted || media.readyState !== "live" || track.isMuted) {
        local.level(null);
        energy = null;
        return;
      }
      level ??= local.fallback();
      local.level(level);
    }
    if (!signalSeen && level !== null && level > signalFloor) {
      signalSeen = true;
      logCallEvent(signalled);
    }
  };

  const loop = async () => {
    await pass();
    if (!stopped) timer = setTimeout(loop, local ? localEveryMs : remoteEveryMs);
  };
  void loop();
  return () => {
    stopped = true;
    clearTimeout(timer);
  };
}
