// How the host starts and ends as a process: failures to start end it with status 101 and a line that says
// why; closing the window ends it with 0.

import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";

import { withServer } from "./harness/fixture.mjs";
import { hostEnvironment, removeDir, scratchDir, spawnHost } from "./harness/host.mjs";

const START_FAILED = 101;

test("a start that cannot succeed ends with 101 and says why, before any browser runs", async () => {
  const dir = scratchDir("startup");
  try {
    const data = path.join(dir, "data");
    const cases = [
      {
        name: "no data folder",
        extra: { KORVEL_TEST_DATA_DIR: undefined, XDG_DATA_HOME: undefined, HOME: undefined },
        line: "Could not start Korvel Zari: no data folder: neither XDG_DATA_HOME nor HOME names an absolute path",
      },
      {
        name: "a relative data folder is no data folder",
        extra: { KORVEL_TEST_DATA_DIR: undefined, XDG_DATA_HOME: "relative/share", HOME: "relative-home" },
        line: "Could not start Korvel Zari: no data folder: neither XDG_DATA_HOME nor HOME names an absolute path",
      },
      {
        name: "a malformed switch",
        extra: { KORVEL_TEST_HEADLESS: "yes" },
        line: 'Could not start Korvel Zari: KORVEL_TEST_HEADLESS must be 1 or 0, not "yes"',
      },
      {
        name: "a chat server that is not https",
        extra: { KORVEL_TEST_CHAT_URL: "http://127.0.0.1:9/v1" },
        line: 'Could not start Korvel Zari: KORVEL_TEST_CHAT_URL must be an https URL, not "http://127.0.0.1:9/v1"',
      },
    ];
    for (const c of cases) {
      const child = spawnHost(hostEnvironment({ dataDir: data, extra: c.extra }));
      const exit = await child.waitForExit(10_000);
      assert.deepEqual(exit, { code: START_FAILED, signal: null }, `${c.name}:\n${child.output}`);
      assert.equal(child.output.trim(), c.line, c.name);
    }
  } finally {
    await removeDir(dir);
  }
});

test("a set-up hook that fails ends the start with 101", async (t) => {
  await withServer(t, async ({ server, dir }) => {
    // The photo cache cannot name its files under a server address this long, which the set-up refuses.
    const env = hostEnvironment({
      server,
      dataDir: path.join(dir, "data"),
      extra: { KORVEL_TEST_CHAT_URL: `${server.url}/${"v".repeat(100)}` },
    });
    const child = spawnHost(env);
    const exit = await child.waitForExit(30_000);
    assert.deepEqual(exit, { code: START_FAILED, signal: null }, child.output);
    assert.match(child.output, /^Could not start Korvel Zari: the chat server's address is too long/m);
  });
});

test("closing the window ends the process with 0 and the keepalive does not keep it", async (t) => {
  await withServer(t, async ({ startHost }) => {
    const host = await startHost();
    const started = Date.now();
    assert.deepEqual(await host.close(), { code: 0, signal: null });
    // The keepalive sleeps 15 s at a time; the process must not wait for it.
    assert.ok(Date.now() - started < 8000, `closing took ${Date.now() - started} ms`);
  });
});
