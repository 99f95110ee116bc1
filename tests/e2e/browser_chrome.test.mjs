// The host as it runs on a desktop: headful, under an X server of the test's own. After a registration and a
// sign-in the window shows only the page (no "Save password?" bubble, no infobar, nothing of the browser's
// own), the next start after an unclean end offers no restore, and the browser keeps no secret of its own in
// the user's keyring. Needs the keyring of scripts/with-keyring.sh.

import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { withServer } from "./harness/fixture.mjs";
import { keyringLabels } from "./harness/keyring.mjs";
import { sleep } from "./harness/processes.mjs";
import { decodePng, differingShare, encodePng, startDisplay } from "./harness/screen.mjs";
import { shotsDir } from "./harness/shots.mjs";
import { person, register, signIn, signOut, waitForHome } from "./harness/ui.mjs";

// The browser asks for its bubbles a moment after the page changed.
const BUBBLE_MS = 1500;
// Caret and small animations may differ between two pictures; a bubble or a bar covers far more.
const MAX_DIFFERING = 0.02;

async function withDisplay(t, body) {
  const screen = await startDisplay();
  try {
    await body(screen);
  } finally {
    await screen.stop();
  }
}

const headful = (screen) => ({ KORVEL_TEST_HEADLESS: undefined, DISPLAY: screen.name });

// Nothing but the page: one window on the screen, the page filling it, and the screen showing what the
// page drew.
async function assertOnlyThePage(screen, page, name) {
  await sleep(BUBBLE_MS);
  const windows = await screen.windows();
  const managed = windows.filter((w) => !w.override_redirect);
  assert.equal(
    managed.length,
    1,
    `${name}: the browser showed windows of its own: ${JSON.stringify(windows)}`,
  );
  const [window] = managed;
  assert.deepEqual(window.class, ["korvel-zari", "korvel-zari"], name);
  const inner = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
  assert.deepEqual(inner, [window.width, window.height], `${name}: a bar takes room from the page`);

  const drawn = decodePng(await page.screenshot());
  const shown = await screen.capture(window.id);
  writeFileSync(path.join(shotsDir(), `browser-chrome-${name}-screen.png`), encodePng(shown));
  const share = differingShare(drawn, shown);
  assert.ok(share <= MAX_DIFFERING, `${name}: ${(share * 100).toFixed(1)} % of the screen is not the page's`);
}

test("after registering and signing in the window shows only the page, and the keyring only ours", async (t) => {
  await withDisplay(t, async (screen) => {
    await withServer(t, async ({ server, startHost }) => {
      const host = await startHost({ extra: headful(screen) });
      const page = host.page;
      const user = person("zari_chrome");
      await register(page, user, server.invites[0]);
      await waitForHome(page, user);
      await assertOnlyThePage(screen, page, "registered");

      await signOut(page);
      await signIn(page, user);
      await waitForHome(page, user);
      await assertOnlyThePage(screen, page, "signed-in");

      const labels = await keyringLabels();
      assert.ok(
        !labels.some((l) => /Safe Storage/.test(l)),
        `the browser's key is in the keyring: ${labels}`,
      );
    });
  });
});

test("a start after an unclean end offers no restore and keeps no zoom", async (t) => {
  await withDisplay(t, async (screen) => {
    await withServer(t, async ({ dir, startHost }) => {
      const dataDir = path.join(dir, "data");
      const first = await startHost({ dataDir, extra: headful(screen) });
      assert.deepEqual(await first.close(), { code: 0, signal: null });

      // What a power cut leaves in the profile, with a zoom the user once set.
      const file = path.join(dataDir, "webview", "Default", "Preferences");
      const prefs = JSON.parse(readFileSync(file, "utf8"));
      prefs.profile = { ...prefs.profile, exit_type: "Crashed" };
      prefs.partition = { per_host_zoom_levels: { x: { "korvel.localhost": { zoom_level: 2.2 } } } };
      writeFileSync(file, JSON.stringify(prefs));

      const second = await startHost({ dataDir, extra: headful(screen) });
      assert.equal(await second.page.evaluate(() => window.devicePixelRatio), 1, "the page starts at 100 %");
      await assertOnlyThePage(screen, second.page, "after-crash");
    });
  });
});
