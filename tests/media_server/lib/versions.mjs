// The server must speak exactly the protocol the page's client was built against: the version of
// @livekit/protocol that web/package-lock.json resolves for livekit-client, against the one installed here.

import { readFileSync } from "node:fs";
const INSTALLED = new URL("../node_modules/@livekit/protocol/package.json", import.meta.url);
const PAGE_LOCK = new URL("../../../web/package-lock.json", import.meta.url);

export function pageProtocolVersion(lockText = readFileSync(PAGE_LOCK, "utf8")) {
  const packages = JSON.parse(lockText).packages ?? {};
  const client = packages["node_modules/livekit-client"];
  if (!client) throw new Error("web/package-lock.json has no livekit-client");
  const wanted = client.dependencies?.["@livekit/protocol"];
  const resolved =
    packages["node_modules/livekit-client/node_modules/@livekit/protocol"] ??
    packages["node_modules/@livekit/protocol"];
  if (!wanted || !resolved)
    throw new Error("web/package-lock.json resolves no @livekit/protocol for livekit-client");
  return { client: client.version, protocol: resolved.version };
}

export function installedProtocolVersion() {
  return JSON.parse(readFileSync(INSTALLED, "utf8")).version;
}

// Returns null when they agree, else the text to stop with.
export function protocolMismatch(page = pageProtocolVersion(), installed = installedProtocolVersion()) {
  if (page.protocol === installed) return null;
  return `the page's livekit-client ${page.client} uses @livekit/protocol ${page.protocol}, the media server has ${installed}`;
}
