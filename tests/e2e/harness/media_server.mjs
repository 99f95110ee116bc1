// The test media server (tests/media_server) as its own process on 127.0.0.1, serving wss with a certificate
// of the fake server's test authority, and the key that the fake server signs its tokens with.
//
// It starts before the fake server, which is told its address (startFakeServer's `media`): so the
// certificates are made first, by the fake server's binary, and the key by this harness.

import { execFileSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { binaries } from "./binaries.mjs";
import { Child, baseEnvironment } from "./processes.mjs";

export const MEDIA_SERVER_SCRIPT = fileURLToPath(new URL("../../media_server/server.mjs", import.meta.url));

// The certificate set of `certDir`, made or kept as the fake server itself would: { ca, cert, key }.
export function testCertificates(certDir) {
  const out = execFileSync(binaries().fakeServer, ["--make-certificates", certDir], { encoding: "utf8" });
  const files = {};
  for (const line of out.split("\n")) {
    const [name, file] = line.split(" ");
    if (file) files[name] = file;
  }
  return files;
}

// `keyDir`: where the token key is written (owner only); the same folder may hold the certificates.
export async function startMediaServer({ certDir, keyDir = certDir }) {
  const { cert, key } = testCertificates(certDir);
  const keyFile = path.join(keyDir, `media-token-${process.pid}-${randomBytes(4).toString("hex")}.key`);
  writeFileSync(keyFile, randomBytes(32), { mode: 0o600 });
  const child = new Child(
    "media-server",
    process.execPath,
    [MEDIA_SERVER_SCRIPT, "--port", "0", "--cert", cert, "--key", key, "--token-key-file", keyFile],
    baseEnvironment(),
  );
  const listening = await child.waitForLine((l) => l.startsWith("listening wss://"), 20_000);
  const url = listening.slice("listening ".length).trim();
  return { child, url, keyFile, stop: () => child.stop() };
}
