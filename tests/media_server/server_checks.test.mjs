// What the media server refuses before any browser is involved: tokens it must not accept, a protocol that
// differs from the page client's, and command lines it cannot run with.

import assert from "node:assert/strict";
import { createHmac } from "node:crypto";
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { makeCertificates } from "./harness/certificates.mjs";
import { mintToken, verifyToken } from "./lib/token.mjs";
import { protocolMismatch, pageProtocolVersion } from "./lib/versions.mjs";

const SECRET = Buffer.from("token-secret");
const NOW = 1_800_000_000;

// A token with any header and claims, signed properly: only the claim under test is wrong.
function forge(claims, { alg = "HS256", secret = SECRET } = {}) {
  const part = (value) => Buffer.from(JSON.stringify(value)).toString("base64url");
  const body = `${part({ alg, typ: "JWT" })}.${part(claims)}`;
  return `${body}.${createHmac("sha256", secret).update(body).digest("base64url")}`;
}

const good = {
  iss: "korvel-test",
  sub: "alice",
  name: "Alice",
  nbf: NOW - 5,
  exp: NOW + 60,
  video: { room: "r", roomJoin: true },
};

test("tokens: the grant is read from a good one, each fault is refused with its reason", () => {
  assert.deepEqual(verifyToken(SECRET, forge(good), NOW), { identity: "alice", name: "Alice", room: "r" });
  const minted = mintToken(SECRET, { identity: "bob", room: "call" });
  assert.deepEqual(verifyToken(SECRET, minted), { identity: "bob", name: "bob", room: "call" });

  const refusals = [
    ["", "no access token"],
    ["a.b", "malformed access token"],
    ["!!.??.--", "malformed access token"],
    [forge(good, { alg: "none" }), "unsupported token algorithm"],
    [forge(good, { secret: Buffer.from("other") }), "invalid token signature"],
    [forge({ ...good, iss: "elsewhere" }), "unknown token issuer"],
    [forge({ ...good, exp: NOW }), "token expired"],
    [forge({ ...good, exp: undefined }), "token expired"],
    [forge({ ...good, nbf: NOW + 30 }), "token not valid yet"],
    [forge({ ...good, video: { room: "r" } }), "token grants no room join"],
    [forge({ ...good, video: { room: "", roomJoin: true } }), "token grants no room join"],
    [forge({ ...good, sub: "" }), "token names no identity"],
    [forge(null), "malformed access token"],
  ];
  for (const [token, error] of refusals) assert.deepEqual(verifyToken(SECRET, token, NOW), { error }, error);
  // A signature cut short is refused, not compared past its end.
  const cut = forge(good).slice(0, -8);
  assert.deepEqual(verifyToken(SECRET, cut, NOW), { error: "invalid token signature" });
});

test("the protocol version: the page's lock file agrees with the server's, and a difference is named", () => {
  assert.equal(protocolMismatch(), null);
  const lock = (protocol) =>
    JSON.stringify({
      packages: {
        "node_modules/livekit-client": { version: "9.9.9", dependencies: { "@livekit/protocol": protocol } },
        "node_modules/@livekit/protocol": { version: protocol },
      },
    });
  assert.equal(
    protocolMismatch(pageProtocolVersion(lock("1.54.0")), "1.53.0"),
    "the page's livekit-client 9.9.9 uses @livekit/protocol 1.54.0, the media server has 1.53.0",
  );
  assert.throws(() => pageProtocolVersion(JSON.stringify({ packages: {} })), /no livekit-client/);
});

test("command lines the server cannot run with end it at once with a reason", () => {
  const certificates = makeCertificates();
  const dir = mkdtempSync(join(tmpdir(), "korvel-media-args-"));
  try {
    const empty = join(dir, "empty.key");
    writeFileSync(empty, "");
    const key = join(dir, "token.key");
    writeFileSync(key, "secret");
    const base = ["--cert", certificates.certFile, "--key", certificates.keyFile];
    const cases = [
      [["--cert", certificates.certFile, "--key", certificates.keyFile], "--token-key-file is required"],
      [[...base, "--token-key-file", empty], "--token-key-file is empty"],
      [[...base, "--token-key-file", join(dir, "missing")], "--token-key-file: ENOENT"],
      [[...base, "--token-key-file", key, "--port", "70000"], "--port must be a port number"],
      [[...base, "--token-key-file", key, "--ping-timeout", "1"], "--ping-timeout must be whole seconds"],
      [[...base, "--token-key-file", key, "--colour"], "Unknown option '--colour'"],
      [
        ["--cert", join(dir, "missing.pem"), "--key", certificates.keyFile, "--token-key-file", key],
        "--cert: ENOENT",
      ],
    ];
    const server = fileURLToPath(new URL("./server.mjs", import.meta.url));
    for (const [args, reason] of cases) {
      const run = spawnSync(process.execPath, [server, ...args], { encoding: "utf8", timeout: 10_000 });
      assert.equal(run.status, 2, `${reason}: ${run.stderr}`);
      assert.equal(run.stdout, "");
      assert.ok(run.stderr.includes(reason), `${reason}: ${run.stderr}`);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
    rmSync(certificates.dir, { recursive: true, force: true });
  }
});
