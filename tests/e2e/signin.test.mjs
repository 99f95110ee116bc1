// Sign-in through the real bridge against the fake server: register, restore, sign out, and the remembered
// session across a restart of the host. Needs the keyring of scripts/with-keyring.sh.

import assert from "node:assert/strict";
import { test } from "node:test";

import { login, registration, withServer } from "./harness/fixture.mjs";

test("register, restore, sign out and restore again through the bridge", async (t) => {
  await withServer(t, async ({ server, startHost }) => {
    const host = await startHost();
    assert.equal(await host.invoke("restore_session"), null, "a fresh data folder remembers nobody");

    const user = await host.invoke("register", registration(server.invites[0], "zari_one"));
    assert.equal(user.nickname, "zari_one");
    assert.equal(user.display_name, "Имя zari_one");
    assert.equal(user.avatar_id, 2);
    assert.match(user.id, /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/);

    assert.deepEqual(await host.invoke("restore_session"), user);
    assert.equal(await host.invoke("logout"), null);
    assert.equal(await host.invoke("restore_session"), null);

    assert.deepEqual(await host.invoke("login", login("zari_one")), user);
    await assert.rejects(host.invoke("login", login("zari_one", { password: "not-the-password" })), {
      message: "invalid_credentials",
    });
    await assert.rejects(host.invoke("register", registration(server.invites[0], "zari_two")), {
      message: "invalid_invite",
    });
  });
});

test("a remembered sign-in survives a restart, a sign-out does not", async (t) => {
  await withServer(t, async ({ server, startHost }) => {
    const first = await startHost();
    const user = await first.invoke("register", registration(server.invites[0], "zari_keep"));
    assert.deepEqual(await first.close(), { code: 0, signal: null });

    const second = await startHost();
    assert.deepEqual(await second.invoke("restore_session"), user);
    assert.equal(await second.invoke("logout"), null);
    // Closed right after the sign-out: its credential step must still have finished.
    assert.deepEqual(await second.close(), { code: 0, signal: null });

    const third = await startHost();
    assert.equal(await third.invoke("restore_session"), null);

    assert.deepEqual(await third.invoke("login", login("zari_keep", { remember: false })), user);
    assert.deepEqual(await third.close(), { code: 0, signal: null });
    const fourth = await startHost();
    assert.equal(await fourth.invoke("restore_session"), null, "remember: false stores nothing");
  });
});

test("the bridge refuses ungranted and unknown commands and unreadable arguments with the shell's texts", async (t) => {
  await withServer(t, async ({ startHost }) => {
    const host = await startHost();
    const cases = [
      [
        "plugin:window|set_title",
        { label: "main", value: "x" },
        "Command plugin:window|set_title not allowed by ACL",
      ],
      ["Login", {}, "Command Login not allowed by ACL"],
      ["login ", {}, "Command login  not allowed by ACL"],
      ["list_audio_outputs", {}, "Command list_audio_outputs not found"],
      ["login", {}, "command login missing required key input"],
      ["login", { input: { nickname: "a", password: "b" } }, "command login missing required key remember"],
    ];
    for (const [key, args, text] of cases) {
      const answer = await host.call(key, args);
      assert.deepEqual(answer, { status: 400, type: "text/plain; charset=utf-8", text }, key);
    }
    const bad = await host.call("login", { input: { nickname: "a", password: "b" }, remember: "yes" });
    assert.equal(bad.status, 400);
    assert.match(bad.text, /^invalid args `remember` for command `login`: /);
  });
});
