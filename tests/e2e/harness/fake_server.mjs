// The fake chat server as its own process on 127.0.0.1, with a certificate authority that only the
// development host it is handed to trusts.

import { readFileSync } from "node:fs";
import https from "node:https";
import path from "node:path";

import { Child, baseEnvironment, sleep } from "./processes.mjs";
import { binaries } from "./binaries.mjs";

// `media`: a started test media server (media_server.mjs) whose address and key the joins hand out.
// `ringSeconds`: how long a call rings unanswered before it ends with "no_answer" (the server's own default
// when not given).
export async function startFakeServer({ certDir, invites = 2, media, ringSeconds }) {
  const args = ["--cert-dir", certDir, "--invites", String(invites)];
  if (media) args.push("--media-url", media.url, "--media-key-file", media.keyFile);
  if (ringSeconds !== undefined) args.push("--ring-seconds", String(ringSeconds));
  const child = new Child("korvel-fake-server", binaries().fakeServer, args, baseEnvironment());
  const listening = await child.waitForLine((l) => l.startsWith("listening "), 20_000);
  const url = listening.slice("listening ".length).trim();
  // The invite lines follow the listening line in the same flush.
  const inviteLines = () => child.output.split("\n").filter((l) => l.startsWith("invite "));
  await child.waitForLine(() => inviteLines().length >= invites, 5_000);
  const codes = inviteLines().map((l) => l.slice("invite ".length).trim());
  const caFile = path.join(certDir, "ca.pem");
  const ask = (method, route, query) => control(url, caFile, method, route, query);
  const gate = (method, apiPath) => ({ method, path: new URL(url).pathname + apiPath });
  return {
    child,
    url,
    invites: codes,
    caFile,
    mediaUrl: media?.url,
    // Ends every session of that user on the server, as an expiry would; the host learns of it only from
    // its next request.
    revokeTokens: (nickname) => ask("POST", "revoke-tokens", { nickname }),
    // Requests to that method and API path ("/friends") get no answer until released.
    hold: (method, apiPath) => ask("POST", "hold", gate(method, apiPath)),
    release: (method, apiPath) => ask("POST", "release", gate(method, apiPath)),
    // The next answer to that method and API path ("/chats/<peer>") stops halfway and its connection
    // drops, after the server has done what the request asked.
    cutNext: (method, apiPath) => ask("POST", "cut-next", gate(method, apiPath)),
    // Resolves once `count` such requests are held in the server.
    waitForHeld: async (method, apiPath, { count = 1, ms = 10_000 } = {}) => {
      const deadline = Date.now() + ms;
      for (;;) {
        const { waiting } = JSON.parse(await ask("GET", "waiting", gate(method, apiPath)));
        if (waiting >= count) return;
        if (Date.now() > deadline) throw new Error(`${method} ${apiPath}: ${waiting} held, not ${count}`);
        await sleep(25);
      }
    },
    // Every API request the server has received, oldest first, as [{ method, path }] with the full path
    // ("/v1/chats/<peer>/<id>/media") and no query; the harness's own calls are not listed.
    requests: async () => JSON.parse(await ask("GET", "requests", {})),
    // The JoinResult ({ url, token }) a join of `room` by `identity` would answer.
    mediaGrant: async ({ room, identity, name = identity }) =>
      JSON.parse(await ask("GET", "media-grant", { room, identity, name })),
    stop: () => child.stop(),
  };
}

// One call of a control route of the server (beside its API), trusting only the server's own authority.
// Resolves with the answer's body; any status but 200 or 204 rejects.
function control(apiUrl, caFile, method, route, query) {
  const target = new URL(`/test/${route}?${new URLSearchParams(query)}`, new URL(apiUrl).origin);
  return new Promise((resolve, reject) => {
    const request = https.request(target, { method, ca: readFileSync(caFile), timeout: 5000 }, (response) => {
      let body = "";
      response.on("data", (chunk) => (body += chunk));
      response.on("end", () => {
        if (response.statusCode === 200 || response.statusCode === 204) resolve(body);
        else reject(new Error(`${method} ${target.pathname}: ${response.statusCode} ${body}`));
      });
    });
    request.on("timeout", () => request.destroy(new Error(`${method} ${target.pathname}: no answer`)));
    request.on("error", reject);
    request.end();
  });
}
