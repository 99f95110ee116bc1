// The media server against the real web client in Chromium: two participants in one room exchange a
// microphone and a screen, mute, change subscriptions and leave; silent and killed clients are dropped; refused
// tokens give the client's own error.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { browserProcesses, waitInPage } from "./harness/browser.mjs";
import { events, startFixture } from "./harness/fixture.mjs";
import { mintToken } from "./lib/token.mjs";

const PING_TIMEOUT_S = 5;
const NOT_ALLOWED = 0; // the client's ConnectionErrorReason.NotAllowed
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const inbound = (client, identity, source) =>
  client.page.evaluate(([i, s]) => window.media.inbound(i, s), [identity, source]);

// Two samples a second apart: the packets (and for video the decoded frames) must have risen between them.
async function assertFlowing(client, identity, source) {
  const first = await waitInPage(
    client.page,
    ([i, s]) => window.media.inbound(i, s),
    [identity, source],
    (v) => v && v.packets > 0,
    { what: `packets of ${identity}'s ${source}` },
  );
  await sleep(1000);
  const second = await inbound(client, identity, source);
  assert.ok(second.packets > first.packets + 20, `packets rose: ${JSON.stringify({ first, second })}`);
  return { first, second };
}

describe("two participants in a room", { timeout: 120_000 }, () => {
  let fixture;
  let alice;
  let bob;

  before(async () => {
    fixture = await startFixture({
      serverArgs: ["--ping-interval", "1", "--ping-timeout", String(PING_TIMEOUT_S)],
    });
    alice = await fixture.join("alice", "call");
    bob = await fixture.join("bob", "call");
  });

  after(async () => {
    const exit = await fixture?.stop();
    assert.deepEqual(exit, { code: 0, signal: null }, "the server stops cleanly on SIGTERM");
  });

  test("a subscribed microphone arrives with its sound, and its publisher becomes an active speaker", async () => {
    await waitInPage(
      alice.page,
      () => window.media.events(),
      null,
      (list) => list.some((e) => e.type === "participantConnected" && e.identity === "bob"),
    );
    await alice.page.evaluate(() => window.media.publish("microphone"));
    // Subscription is manual: the publication is announced, nothing flows until bob asks for it.
    const announced = await waitInPage(
      bob.page,
      () => window.media.remote("alice", "microphone"),
      null,
      Boolean,
    );
    assert.deepEqual(announced, { subscribed: false, muted: false, hasTrack: false });
    await waitInPage(bob.page, () => window.media.subscribe("alice", "microphone"), null, Boolean);
    const { second } = await assertFlowing(bob, "alice", "microphone");
    assert.ok(second.energy > 0 && second.level > 0, `the WAV's tone is heard: ${JSON.stringify(second)}`);
    await waitInPage(
      bob.page,
      () => window.media.events(),
      null,
      (list) => list.some((e) => e.type === "activeSpeakers" && e.identities.includes("alice")),
    );
  });

  test("mute and unmute reach the subscriber, and a muted speaker stops being active", async () => {
    await alice.page.evaluate(() => window.media.setMuted("microphone", true));
    await waitInPage(
      bob.page,
      () => window.media.remote("alice", "microphone"),
      null,
      (v) => v?.muted === true,
      {
        what: "bob sees alice muted",
      },
    );
    await waitInPage(
      bob.page,
      () => window.media.events(),
      null,
      (list) => {
        const last = list.filter((e) => e.type === "activeSpeakers").at(-1);
        return last && !last.identities.includes("alice");
      },
    );
    await alice.page.evaluate(() => window.media.setMuted("microphone", false));
    await waitInPage(
      bob.page,
      () => window.media.remote("alice", "microphone"),
      null,
      (v) => v?.muted === false,
      {
        what: "bob sees alice unmuted",
      },
    );
    const types = (await bob.page.evaluate(() => window.media.events())).map((e) => e.type);
    assert.ok(types.indexOf("trackMuted") < types.lastIndexOf("trackUnmuted"), types.join(","));
  });

  test("unsubscribing stops the forwarding, and subscribing again brings the sound back", async () => {
    await bob.page.evaluate(() => window.media.subscribe("alice", "microphone", false));
    await waitInPage(
      bob.page,
      () => window.media.remote("alice", "microphone"),
      null,
      (v) => v?.hasTrack === false,
    );
    const room = await fixture.participants("call");
    const microphone = room.find((p) => p.identity === "alice").tracks.find((t) => t.kind === "audio");
    assert.deepEqual(microphone.subscribers, []);
    await bob.page.evaluate(() => window.media.subscribe("alice", "microphone", true));
    const { second } = await assertFlowing(bob, "alice", "microphone");
    assert.ok(second.energy > 0, JSON.stringify(second));
  });

  test("a screen track is received and decoded", async () => {
    await alice.page.evaluate(() => window.media.publish("screen"));
    await waitInPage(bob.page, () => window.media.subscribe("alice", "screen"), null, Boolean);
    const first = await waitInPage(
      bob.page,
      () => window.media.inbound("alice", "screen"),
      null,
      (v) => v && v.frames > 0,
      { what: "decoded screen frames" },
    );
    await sleep(1500);
    const second = await inbound(bob, "alice", "screen");
    assert.ok(second.frames > first.frames, `frames rose: ${JSON.stringify({ first, second })}`);
    // The microphone keeps flowing beside it.
    await assertFlowing(bob, "alice", "microphone");
  });

  test("more subscribed tracks than the client's ready sections: it is asked for more, and all arrive", async () => {
    // The client keeps three receive-only audio sections ready; the fourth microphone needs one added.
    const publishers = ["p1", "p2", "p3", "p4"];
    const listener = await fixture.join("listener", "many");
    for (const name of publishers) {
      const client = await fixture.join(name, "many");
      await client.page.evaluate(() => window.media.publish("microphone"));
    }
    for (const name of publishers) {
      await waitInPage(listener.page, (who) => window.media.subscribe(who, "microphone"), name, Boolean);
    }
    for (const name of publishers) await assertFlowing(listener, name, "microphone");
    const room = await fixture.participants("many");
    for (const name of publishers) {
      assert.deepEqual(room.find((p) => p.identity === name).tracks[0].subscribers, ["listener"]);
    }
  });

  test("a participant who leaves is gone for the others at once", async () => {
    const left = Date.now();
    await alice.page.evaluate(() => window.media.leave());
    await waitInPage(
      bob.page,
      () => window.media.events(),
      null,
      (list) => list.some((e) => e.type === "participantDisconnected" && e.identity === "alice"),
      { timeout: 3000, what: "bob sees alice leave" },
    );
    assert.ok(Date.now() - left < 3000);
    assert.deepEqual(
      (await fixture.participants("call")).map((p) => p.identity),
      ["bob"],
    );
  });

  // A killed browser's socket closes with it; a frozen one stays open and goes silent until the ping time-out.
  const vanishings = [
    { how: "killed", signal: "SIGKILL", withinMs: 3000 },
    {
      how: "frozen",
      signal: "SIGSTOP",
      withinMs: (PING_TIMEOUT_S + 3) * 1000,
      notBeforeMs: (PING_TIMEOUT_S - 2) * 1000,
    },
  ];
  for (const { how, signal, withinMs, notBeforeMs = 0 } of vanishings) {
    test(`a ${how} client is dropped for the others`, async () => {
      const identity = `carol-${how}`;
      const carol = await fixture.join(identity, "call", { ownBrowser: true });
      await waitInPage(
        bob.page,
        () => window.media.events(),
        null,
        (list) => list.some((e) => e.type === "participantConnected" && e.identity === identity),
      );
      const processes = browserProcesses(carol.browser);
      const vanished = Date.now();
      for (const pid of processes) {
        try {
          process.kill(pid, signal);
        } catch {
          // a helper process that already ended
        }
      }
      try {
        const seen = await waitInPage(
          bob.page,
          ([who]) =>
            window.media.events().find((e) => e.type === "participantDisconnected" && e.identity === who),
          [identity],
          Boolean,
          { timeout: withinMs + 2000, what: `bob sees ${identity} dropped` },
        );
        const afterMs = seen.at - vanished;
        assert.ok(afterMs < withinMs && afterMs >= notBeforeMs, `dropped after ${afterMs} ms`);
      } finally {
        for (const pid of processes) {
          try {
            process.kill(pid, "SIGKILL");
          } catch {
            // gone already
          }
        }
      }
    });
  }

  test("a refused token gives the client's own error, with the server's reason", async () => {
    const now = Math.floor(Date.now() / 1000);
    const refusals = [
      {
        token: mintToken(Buffer.from("another secret"), { identity: "eve", room: "call" }),
        reason: "invalid token signature",
      },
      { token: fixture.token("eve", "call", { ttlSeconds: -10 }), reason: "token expired" },
      { token: fixture.token("eve", "call", { notBefore: now + 600 }), reason: "token not valid yet" },
      { token: fixture.token("eve", "call", { issuer: "someone-else" }), reason: "unknown token issuer" },
      { token: "not.a.token", reason: "malformed access token" },
    ];
    const eve = await fixture.client();
    for (const { token, reason } of refusals) {
      const result = await eve.page.evaluate(
        ([url, t]) => window.media.connect(url, t),
        [fixture.server.url, token],
      );
      assert.deepEqual(
        { error: result.error, reason: result.reason, message: result.message, status: result.status },
        {
          error: "ConnectionError",
          reason: NOT_ALLOWED,
          message: `could not establish signal connection: ${reason}`,
          status: 401,
        },
        reason,
      );
    }
    assert.deepEqual(
      (await fixture.participants("call")).map((p) => p.identity),
      ["bob"],
    );
  });
});
