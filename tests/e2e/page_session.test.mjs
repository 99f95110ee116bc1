// The session flow as a user drives it through the real host and page: registration and sign-in through the
// form, sign-out from the home, the remembered session across restarts, an expired session and the server's
// refusals. Needs the keyring of scripts/with-keyring.sh.

import assert from "node:assert/strict";
import { test } from "node:test";

import { withServer } from "./harness/fixture.mjs";
import { ipcCalls, quiet, screens, settledCalls, violations, watchPage } from "./harness/page_watch.mjs";
import {
  field,
  home,
  messageLine,
  openRegistration,
  person,
  railButton,
  register,
  registrationForm,
  signIn,
  signInForm,
  signOut,
  waitForHome,
  waitForSignIn,
} from "./harness/ui.mjs";

const EXPIRED = "Сессия истекла. Войди снова.";

// Each host's page under the watch; the policy may refuse nothing on any screen it showed.
async function open(startHost) {
  return watchPage(await startHost());
}

async function assertNoViolations(page) {
  assert.deepEqual(await violations(page), [], "the page broke its own content policy");
}

// Restarts the host on the same data folder: the page starts from nothing but what the host remembered.
// The home's first requests are let finish: closing in the middle of one is page_window_bar's case.
async function restart(host, startHost) {
  await assertNoViolations(host.page);
  await quiet(host.page);
  assert.deepEqual(await host.close(), { code: 0, signal: null });
  return open(startHost);
}

test("a registration through the form opens the home; the remembered session returns after a restart", async (t) => {
  await withServer(t, async ({ server, startHost }) => {
    const alice = person("zari_alice", { avatar: "Снежная" });
    const first = await open(startHost);
    await register(first.page, alice, server.invites[0]);
    await waitForHome(first.page, alice);
    assert.deepEqual(await screens(first.page), ["connecting", "sign-in", "home"]);

    const second = await restart(first, startHost);
    await waitForHome(second.page, alice);
    assert.deepEqual(await screens(second.page), ["connecting", "home"], "no form before the home");

    await signOut(second.page);
    const [logout] = await settledCalls(second.page, (command) => command === "logout");
    assert.deepEqual(logout, { command: "logout", status: 200 });
    assert.deepEqual(
      await messageLine(second.page).allTextContents(),
      [],
      "a confirmed sign-out leaves no notice",
    );

    await signIn(second.page, alice);
    await waitForHome(second.page, alice);
    await assertNoViolations(second.page);
  });
});

test("a session is remembered only when «Запомнить меня» was ticked", async (t) => {
  await withServer(t, async ({ server, startHost }) => {
    const bob = person("zari_bob", { avatar: "Кот" });
    const steps = [
      {
        name: "registration, box cleared",
        enter: (page) => register(page, bob, server.invites[0], { remember: false }),
        restored: false,
      },
      {
        name: "sign-in, box cleared",
        enter: (page) => signIn(page, bob, { remember: false }),
        restored: false,
      },
      { name: "sign-in, box ticked", enter: (page) => signIn(page, bob, { remember: true }), restored: true },
    ];
    let host = await open(startHost);
    for (const step of steps) {
      await step.enter(host.page);
      await waitForHome(host.page, bob);
      host = await restart(host, startHost);
      if (step.restored) {
        await waitForHome(host.page, bob);
      } else {
        await waitForSignIn(host.page);
        assert.equal(await home(host.page).count(), 0, step.name);
        assert.equal(
          await messageLine(host.page).count(),
          0,
          `${step.name}: nothing remembered is no failure`,
        );
      }
    }
    await assertNoViolations(host.page);
  });
});

test("a session the server ended returns to the sign-in form with «Сессия истекла. Войди снова.»", async (t) => {
  await withServer(t, async ({ server, startHost }) => {
    const carol = person("zari_carol", { avatar: "Космос" });
    const host = await open(startHost);
    const page = host.page;
    await register(page, carol, server.invites[0]);
    await waitForHome(page, carol);

    // The home's first requests have their answers, so the next one is the first to meet the expiry.
    await quiet(page);
    await server.revokeTokens(carol.nickname);
    // The friends section asks the server again on the way in.
    await railButton(page, "Друзья").click();
    await waitForSignIn(page);
    assert.equal(await messageLine(page).textContent(), EXPIRED);
    const refused = await ipcCalls(page);
    assert.ok(
      refused.some((c) => c.status === 400 && c.text === "unauthorized"),
      `no call was refused as unauthorized: ${JSON.stringify(refused)}`,
    );
    assert.ok(!refused.some((c) => c.command === "logout"), "an expiry sends no sign-out");
    assert.deepEqual((await screens(page)).slice(-2), ["home", "sign-in"]);

    // The notice goes with the first keystroke, and the registration starts again from the first avatar.
    await field(page, "Ник").pressSequentially("z");
    assert.equal(await messageLine(page).count(), 0, "a keystroke clears the notice");
    await openRegistration(page);
    assert.equal(await page.locator(".city .character").getAttribute("src"), "/art/player-1.svg");
    assert.equal(await registrationForm(page).getByRole("radio", { name: "Красный" }).isChecked(), true);

    await signIn(page, carol);
    await waitForHome(page, carol);
    await assertNoViolations(page);
  });
});

// The home may ask the host for something while a sign-out runs (a rail press, a poll). The host answers it
// only once the sign-out has dropped the session, with "unauthorized": that is the sign-out itself, not an
// expiry, and the form must not greet the user with the expiry notice.
test("a request refused while the sign-out runs does not turn the sign-out into an expiry", async (t) => {
  await withServer(t, async ({ server, startHost }) => {
    const frank = person("zari_frank");
    const host = await open(startHost);
    const page = host.page;
    await register(page, frank, server.invites[0]);
    await waitForHome(page, frank);
    await page.getByRole("button", { name: "Настроить профиль" }).click();
    await quiet(page);

    // The sign-out waits at the server while the friends section asks for the roster.
    await server.hold("POST", "/auth/logout");
    await page.getByRole("button", { name: "Выйти из аккаунта" }).click();
    await server.waitForHeld("POST", "/auth/logout");
    const before = (await ipcCalls(page, (command) => command === "get_friends")).length;
    await railButton(page, "Друзья").click();
    await page.waitForFunction(
      (before) => window.__ipc.filter((call) => call.command === "get_friends").length > before,
      before,
    );
    await server.release("POST", "/auth/logout");

    await waitForSignIn(page);
    await quiet(page);
    const [logout] = await ipcCalls(page, (command) => command === "logout");
    assert.deepEqual(logout, { command: "logout", status: 200 });
    assert.deepEqual(await messageLine(page).allTextContents(), [], "a confirmed sign-out leaves no notice");
    await assertNoViolations(page);
  });
});

// Registration and sign-in refusals that only the server can know, each on the field it is about.
test("the server's refusals show their Russian text on the field they are about", async (t) => {
  await withServer(t, async ({ server, startHost }) => {
    const dave = person("zari_dave");
    const host = await open(startHost);
    const page = host.page;
    await register(page, dave, server.invites[0]);
    await waitForHome(page, dave);
    await signOut(page);

    const cases = [
      {
        name: "wrong password",
        submit: () => signIn(page, dave, { password: "не-тот-пароль", reveal: true }),
        form: signInForm,
        label: "Пароль",
        text: "Неверный ник или пароль. Попробуй ещё раз.",
        // The password goes, and is hidden again; the nickname stays.
        after: { Ник: dave.nickname, Пароль: "" },
        passwordType: "password",
      },
      {
        name: "an invite already used",
        submit: () => register(page, person("zari_late"), server.invites[0]),
        form: registrationForm,
        label: "Код приглашения",
        text: "Код приглашения неверный, уже использован или истёк.",
        after: { Ник: "zari_late" },
      },
      {
        name: "a nickname already taken",
        submit: () => register(page, dave, server.invites[1]),
        form: registrationForm,
        label: "Ник",
        text: "Этот ник уже занят. Выбери другой.",
        after: { Ник: dave.nickname, Пароль: dave.password },
      },
    ];
    for (const c of cases) {
      await c.submit();
      const form = c.form(page);
      await messageLine(page).filter({ hasText: c.text }).waitFor();
      const marked = form.locator('[aria-invalid="true"]');
      assert.equal(await marked.count(), 1, `${c.name}: one field marked`);
      const input = field(page, c.label);
      assert.equal(await input.getAttribute("aria-invalid"), "true", c.name);
      assert.equal(await form.locator(".field.invalid").count(), 1, c.name);
      assert.equal(
        await form
          .locator(".field.invalid")
          .locator(`#${await input.getAttribute("id")}`)
          .count(),
        1,
        `${c.name}: the marked field holds the input`,
      );
      const describedBy = await input.getAttribute("aria-describedby");
      assert.equal(
        await page.locator(`#${describedBy}`).textContent(),
        c.text,
        `${c.name}: the text belongs to the field`,
      );
      // The focus follows the mark once the request has ended.
      await page.waitForFunction((id) => document.activeElement?.id === id, await input.getAttribute("id"), {
        timeout: 5000,
      });
      for (const [label, value] of Object.entries(c.after)) {
        assert.equal(await field(page, label).inputValue(), value, `${c.name}: ${label}`);
      }
      if (c.passwordType) assert.equal(await field(page, "Пароль").getAttribute("type"), c.passwordType);
    }
    await assertNoViolations(page);
  });
});
