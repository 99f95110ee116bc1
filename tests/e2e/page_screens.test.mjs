// Screenshots of the sign-in screen, the registration form, the home and a refused sign-in through the real host at the
// window's default size and at a small one, for a person to look at (harness/shots.mjs says where). The
// test itself only checks that each screen showed under the page's own policy.

import assert from "node:assert/strict";
import { test } from "node:test";

import { withServer } from "./harness/fixture.mjs";
import { violations, watchPage } from "./harness/page_watch.mjs";
import { shoot } from "./harness/shots.mjs";
import {
  messageLine,
  openRegistration,
  openSignIn,
  person,
  register,
  signIn,
  signOut,
  waitForHome,
} from "./harness/ui.mjs";

// The window's size at start, and a small window.
const SIZES = [
  [1152, 748],
  [760, 620],
];

// Pictures and fonts load after the layout; a screenshot before them shows boxes the user never sees.
async function settled(page) {
  await page.evaluate(() => document.fonts.ready);
  await page.waitForFunction(() => [...document.images].every((img) => img.complete));
}

test("the sign-in screen, the registration form, the home and a refused sign-in at two window sizes", async (t) => {
  await withServer(t, async ({ server, startHost }) => {
    const host = await watchPage(await startHost());
    const page = host.page;
    const shots = [];
    const shootAll = async (name, show) => {
      for (const [width, height] of SIZES) {
        await host.resizeWindow(width, height);
        await show();
        await settled(page);
        shots.push(await shoot(page, name));
      }
    };

    await shootAll("signin", () => openSignIn(page));
    await shootAll("register", () => openRegistration(page));
    const user = person("zari_shots", { avatar: "Мята" });
    await host.resizeWindow(...SIZES[0]);
    await register(page, user, server.invites[0]);
    await waitForHome(page, user);
    await shootAll("home", () => waitForHome(page, user));

    // A refusal marks its field and fills the message line.
    await host.resizeWindow(...SIZES[0]);
    await signOut(page);
    await signIn(page, user, { password: "не-тот-пароль" });
    await messageLine(page).waitFor();
    await shootAll("signin-refused", () => messageLine(page).waitFor());
    t.diagnostic(`screenshots:\n${shots.join("\n")}`);
    assert.deepEqual(await violations(page), []);
  });
});
