// A test build's page reaching the test media server the way a call does: the address and token come from
// the fake server's join answer, the TLS handshake passes on the test authority that the browser trusts
// through its own NSS database, the content policy and the host's routing let that one host and port
// through, and nothing else on 127.0.0.1.

import assert from "node:assert/strict";
import { test } from "node:test";

import { withServer } from "./harness/fixture.mjs";

// Opens a WebSocket from the page and resolves with what became of it: opened, or failed (with the policy
// violations seen meanwhile).
async function openSocket(page, url) {
  return page.evaluate(async (url) => {
    const violations = [];
    const record = (e) =>
      violations.push({
        directive: e.effectiveDirective,
        blocked: e.blockedURI,
      });
    document.addEventListener("securitypolicyviolation", record);
    let outcome;
    try {
      const socket = new WebSocket(url);
      outcome = await new Promise((resolve) => {
        socket.onopen = () => {
          socket.close();
          resolve("opened");
        };
        socket.onerror = () => resolve("failed");
        setTimeout(() => resolve("timed out"), 10_000);
      });
    } catch (error) {
      outcome = `refused: ${error.name}`;
    }
    // The violation event is queued as a task of its own.
    await new Promise((resolve) => setTimeout(resolve, 100));
    document.removeEventListener("securitypolicyviolation", record);
    return { outcome, violations };
  }, url);
}

// What became of the page's WebSocket handshakes, as the browser's network log shows them: the HTTP status
// of each answer ("101", or the refusal's "Unexpected response code: 400"), which only comes once TLS has
// passed, or the network error ("net::ERR_CERT_AUTHORITY_INVALID").
async function watchHandshakes(page) {
  const cdp = await page.context().newCDPSession(page);
  const answers = [];
  cdp.on("Network.webSocketHandshakeResponseReceived", (e) => answers.push(String(e.response.status)));
  cdp.on("Network.webSocketFrameError", (e) => answers.push(e.errorMessage));
  await cdp.send("Network.enable");
  return answers;
}

const ANSWERED = /^101$|Unexpected response code: \d+$/;

test("the page connects to the media server of its join answer, and to no other port", async (t) => {
  await withServer(
    t,
    async ({ server, startHost, media }) => {
      const host = await startHost();
      const grant = await server.mediaGrant({
        room: "wiring",
        identity: "user-1",
        name: "Проверка",
      });
      assert.equal(grant.url, media.url);
      assert.ok(grant.url.startsWith("wss://127.0.0.1:"), grant.url);

      const handshakes = await watchHandshakes(host.page);
      const allowed = await openSocket(
        host.page,
        `${grant.url}/rtc/v1?access_token=${encodeURIComponent(grant.token)}`,
      );
      assert.deepEqual(allowed.violations, [], "the media server's origin is in the policy");
      assert.equal(handshakes.length, 1, JSON.stringify({ allowed, handshakes }));
      assert.match(handshakes[0], ANSWERED, "the handshake reached the server");

      // The token is one the media server accepts, and a forged one it refuses: its validate request, which
      // the page's client makes over https after a refused upgrade, answers 401 for a bad token only.
      const validate = (token) =>
        host.page.evaluate(
          async (url) => (await fetch(url)).status,
          `${grant.url.replace("wss://", "https://")}/rtc/v1/validate?access_token=${encodeURIComponent(token)}`,
        );
      assert.notEqual(await validate(grant.token), 401, "the fake server's token is valid");
      assert.equal(await validate(`${grant.token.slice(0, -2)}AA`), 401, "a forged signature is not");

      // Another port of the same address: the fake chat server, which speaks TLS on the same authority.
      const chatPort = new URL(server.url).port;
      for (const url of [`wss://127.0.0.1:${chatPort}/v1`, grant.url.replace("127.0.0.1", "localhost")]) {
        const refused = await openSocket(host.page, url);
        assert.notEqual(refused.outcome, "opened", url);
        assert.deepEqual(
          refused.violations.map((v) => v.directive),
          ["connect-src"],
          `${url}: ${JSON.stringify(refused)}`,
        );
      }
      assert.equal(handshakes.length, 1, "no other handshake left the page");
    },
    { media: true },
  );
});
