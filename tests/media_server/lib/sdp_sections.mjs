// The little the server reads from a client's session description: each media section's mid, kind, direction
// and the track id of its msid; and the candidates it may keep.

const DIRECTIONS = new Set(["sendrecv", "sendonly", "recvonly", "inactive"]);

export function mediaSections(sdp) {
  const sections = [];
  let current = null;
  for (const line of sdp.split(/\r?\n/)) {
    if (line.startsWith("m=")) {
      const [kind, port] = line.slice(2).split(" ");
      current = { kind, port: Number(port), mid: null, direction: "sendrecv", trackId: null };
      sections.push(current);
    } else if (current) {
      if (line.startsWith("a=mid:")) current.mid = line.slice(6).trim();
      else if (line.startsWith("a=msid:")) current.trackId = line.slice(7).trim().split(" ")[1] ?? null;
      else if (DIRECTIONS.has(line.slice(2).trim()) && line.startsWith("a="))
        current.direction = line.slice(2).trim();
    }
  }
  return sections;
}

// Only loopback candidates reach the server's ICE agent: outside a network namespace the browser also offers
// its LAN addresses, whose checks would only slow the connection down.
export function isLoopbackCandidate(candidateLine) {
  const fields = candidateLine
    .replace(/^a=/, "")
    .replace(/^candidate:/, "")
    .split(" ");
  const address = fields[4];
  return address === "127.0.0.1" || address === "::1" || address === "localhost";
}

export function keepLoopbackCandidates(sdp) {
  return sdp
    .split("\r\n")
    .filter((line) => !line.startsWith("a=candidate:") || isLoopbackCandidate(line))
    .join("\r\n");
}
