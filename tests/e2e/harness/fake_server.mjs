// The fake chat server as its own process on 127.0.0.1, with a certificate authority that only the
// development host it is handed to trusts.

import path from "node:path";

import { Child, baseEnvironment } from "./processes.mjs";
import { binaries } from "./binaries.mjs";

export async function startFakeServer({ certDir, invites = 2 }) {
  const child = new Child(
    "korvel-fake-server",
    binaries().fakeServer,
    ["--cert-dir", certDir, "--invites", String(invites)],
    baseEnvironment(),
  );
  const listening = await child.waitForLine((l) => l.startsWith("listening "), 20_000);
  const url = listening.slice("listening ".length).trim();
  // The invite lines follow the listening line in the same flush.
  const inviteLines = () => child.output.split("\n").filter((l) => l.startsWith("invite "));
  await child.waitForLine(() => inviteLines().length >= invites, 5_000);
  const codes = inviteLines().map((l) => l.slice("invite ".length).trim());
  return { child, url, invites: codes, caFile: path.join(certDir, "ca.pem"), stop: () => child.stop() };
}
