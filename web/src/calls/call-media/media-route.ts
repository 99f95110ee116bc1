import type { RemoteTrack } from "../../media/livekit/livekit";

// Whether a remote voice comes straight from the peer's side or through a TURN relay, for the call log.

type Route = "relay" | "direct";

interface PairCandidates {
  local?: { type?: string | null };
  remote?: { type?: string | null };
}

// The receiver's own view of the route, where the engine gives one. Engines that keep the ICE transport to
// themselves answer null there; the statistics still tell.
function routeFromTransport(track: RemoteTrack): Route | null {
  const ice = track.receiver?.transport?.iceTransport as
    (RTCIceTransport & { getSelectedCandidatePair?: () => PairCandidates | null }) | null | undefined;
  const pair = ice?.getSelectedCandidatePair?.();
  if (pair && (pair.local?.type === "relay" || pair.remote?.type === "relay")) return "relay";
  return null;
}

type StatsEntry = Record<string, unknown>;

function routeFromStats(report: RTCStatsReport): Route | null {
  const byId = new Map<string, StatsEntry>();
  report.forEach((entry: StatsEntry) => byId.set(String(entry.id), entry));
  let route: Route | null = null;
  for (const entry of byId.values()) {
    if (entry.type !== "transport" || typeof entry.selectedCandidatePairId !== "string") continue;
    const pair = byId.get(entry.selectedCandidatePairId);
    if (!pair) continue;
    const local = byId.get(String(pair.localCandidateId));
    const remote = byId.get(String(pair.remoteCandidateId));
    if (!local?.candidateType) continue;
    const url = typeof local.url === "string" ? local.url : "";
    const relayed =
      local.candidateType === "relay" ||
      remote?.candidateType === "relay" ||
      Boolean(local.relayProtocol) ||
      url.startsWith("turn:") ||
      url.startsWith("turns:");
    route = relayed ? "relay" : "direct";
  }
  return route;
}

// Null when neither source says anything (or the report could not be read).
export async function findMediaRoute(track: RemoteTrack): Promise<Route | null> {
  const direct = routeFromTransport(track);
  if (direct) return direct;
  try {
    const report = await track.getRTCStatsReport();
    return report ? routeFromStats(report) : null;
  } catch {
    return null;
  }
}
