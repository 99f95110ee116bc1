// A sign-in whose credential step fails still signs in, and the page hears "session-not-saved". The host's
// keyring is made unreachable by pointing it at a session bus that does not exist.

import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";

import { login, registration, withServer } from "./harness/fixture.mjs";

// Subscribes through the bridge as the page does and collects what arrives.
async function listenFor(host, event) {
  const eventId = await host.page.evaluate(async (event) => {
    window.__heard = [];
    window.__korvelHost.on(event, (payload) => window.__heard.push(payload));
    const r = await fetch("http://ipc.localhost/" + encodeURIComponent("plugin:event|listen"), {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ event }),
    });
    return JSON.parse(await r.text());
  }, event);
  assert.equal(typeof eventId, "number");
  return () => host.page.evaluate(() => window.__heard);
}

async function eventually(read, expected, ms = 3000) {
  const deadline = Date.now() + ms;
  let seen;
  while (Date.now() < deadline) {
    seen = await read();
    if (JSON.stringify(seen) === JSON.stringify(expected)) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.deepEqual(seen, expected);
}

test('a sign-in that cannot be remembered succeeds and delivers "session-not-saved"', async (t) => {
  await withServer(t, async ({ server, dir, startHost }) => {
    const host = await startHost({
      extra: { DBUS_SESSION_BUS_ADDRESS: `unix:path=${path.join(dir, "no-bus")}` },
    });
    const heard = await listenFor(host, "session-not-saved");

    const user = await host.invoke("register", registration(server.invites[0], "zari_unsaved"));
    assert.equal(user.nickname, "zari_unsaved");
    await eventually(heard, [null]);
    assert.deepEqual(await host.invoke("restore_session"), user, "signed in all the same");

    // Not remembering asks nothing of the keyring, so nothing is reported.
    assert.equal(await host.invoke("logout"), null);
    assert.deepEqual(await host.invoke("login", login("zari_unsaved", { remember: false })), user);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(await heard(), [null]);

    assert.deepEqual(await host.invoke("login", login("zari_unsaved")), user);
    await eventually(heard, [null, null]);
  });
});
