// The layouts a user meets at the window's default size and at its minimum, through the real host: the
// sign-in and registration forms with a message of two lines, the friends pane's header with the rail at its
// widest, the toast over the profile pane, the status list's colours and Ctrl+A. Each case checks the
// geometry the user relies on and saves screenshots for a person to look at (harness/shots.mjs).

import assert from "node:assert/strict";
import { test } from "node:test";

import { withServer } from "./harness/fixture.mjs";
import { box, inside, lines, overflow, viewport } from "./harness/layout.mjs";
import { violations, watchPage } from "./harness/page_watch.mjs";
import { shoot } from "./harness/shots.mjs";
import { openFriends, openProfile, STEP_MS } from "./harness/social_ui.mjs";
import {
  field,
  messageLine,
  openRegistration,
  openSignIn,
  person,
  register,
  registrationForm,
  signInForm,
  waitForHome,
} from "./harness/ui.mjs";

// The window's size at start, and its minimum.
const SIZES = [
  [1152, 748],
  [760, 620],
];

const NICKNAME_TEXT = "В нике нужно от 3 до 24 латинских букв, цифр или знаков _.";

// Pictures and fonts load after the layout; a measure or a screenshot before them sees boxes the user never sees.
async function settled(page) {
  await page.evaluate(() => document.fonts.ready);
  await page.waitForFunction(() => [...document.images].every((img) => img.complete));
}

const panel = (page) => page.locator("section.panel");

// A nickname too short to send: the form's own check answers with a message of two lines.
async function refuseNickname(page) {
  const nickname = field(page, "Ник");
  await nickname.fill("");
  await nickname.pressSequentially("ab");
  await nickname.press("Enter");
  await messageLine(page).filter({ hasText: NICKNAME_TEXT }).waitFor({ timeout: STEP_MS });
  await settled(page);
}

test("the sign-in and registration forms with a two-line message at two window sizes", async (t) => {
  await withServer(t, async ({ startHost }) => {
    const host = await watchPage(await startHost());
    const page = host.page;
    const shots = [];
    for (const [width, height] of SIZES) {
      const size = `${width}x${height}`;
      await host.resizeWindow(width, height);
      const form = registrationForm(page);
      const submit = form.getByRole("button", { name: "Создать аккаунт", exact: true });
      const toSignIn = form.getByRole("button", { name: "Уже есть аккаунт? Войти" });
      const buttons = async () => ({ submit: await box(submit), toSignIn: await box(toSignIn) });

      await t.test(`${size}: the registration form shows the message without scrolling`, async () => {
        await openRegistration(page);
        await refuseNickname(page);
        shots.push(await shoot(page, "layout-register-message"));
        assert.equal(await lines(messageLine(page)), 2, "the message takes two lines");
        assert.equal((await overflow(panel(page))).down, 0, "the panel does not scroll");
        assert.ok(inside(await box(toSignIn), await box(panel(page))), "the switch to sign-in is in view");
      });

      await t.test(`${size}: the registration form holds still while the message is fixed`, async () => {
        await openRegistration(page);
        await refuseNickname(page);
        const before = await buttons();
        // The next keystroke empties the message line; the buttons under it stay where the pointer expects them.
        await field(page, "Ник").press("c");
        await messageLine(page).waitFor({ state: "detached", timeout: STEP_MS });
        assert.deepEqual(await buttons(), before, "the buttons stayed in place");
        assert.equal((await overflow(panel(page))).down, 0, "still no scrolling");
      });

      await t.test(`${size}: a refused sign-in keeps Создать аккаунт in view`, async () => {
        await openSignIn(page);
        await refuseNickname(page);
        shots.push(await shoot(page, "layout-signin-message"));
        const create = signInForm(page).getByRole("button", { name: "Создать аккаунт", exact: true });
        assert.equal((await overflow(panel(page))).down, 0, "the panel does not scroll");
        assert.ok(inside(await box(create), await viewport(page)), "the button is in the window");
        assert.ok(
          inside(await box(create), await box(panel(page))),
          "the button is not cut off by the panel",
        );
      });
    }
    t.diagnostic(`screenshots:\n${shots.join("\n")}`);
    assert.deepEqual(await violations(page), []);
  });
});

test("the home's friends header, toast, status list and Ctrl+A at two window sizes", async (t) => {
  await withServer(t, async ({ server, startHost }) => {
    const host = await watchPage(await startHost());
    const page = host.page;
    const user = person("zari_layout");
    await register(page, user, server.invites[0]);
    await waitForHome(page, user);
    const shots = [];

    for (const [width, height] of SIZES) {
      const size = `${width}x${height}`;
      await host.resizeWindow(width, height);

      await t.test(
        `${size}: with the rail at its widest, the friends header's buttons show whole`,
        async () => {
          await openFriends(page);
          await page.getByRole("separator", { name: "Ширина панели навигации" }).press("End");
          const invite = page.getByRole("button", { name: "Скопировать код приглашения" });
          await invite.waitFor({ timeout: STEP_MS });
          await settled(page);
          shots.push(await shoot(page, "layout-friends-wide-rail"));
          const header = page.locator(".space > .bar");
          assert.equal((await overflow(header)).across, 0, "the header's content fits it");
          const edges = await box(header);
          for (const button of await header.getByRole("button").all()) {
            const name = await button.getAttribute("aria-label");
            assert.ok(inside(await box(button), edges), `${name} lies inside the header`);
            assert.deepEqual(await overflow(button), { down: 0, across: 0 }, `${name} shows its whole text`);
          }
          await page.getByRole("separator", { name: "Ширина панели навигации" }).press("Home");
        },
      );

      await t.test(`${size}: the toast of a saved profile leaves the footer's text free`, async () => {
        await openProfile(page);
        const name = page.getByLabel("Имя", { exact: true });
        await name.fill(`Жилец ${width}`);
        await page.getByRole("button", { name: "Сохранить" }).click();
        const toast = page.locator(".toast").filter({ hasText: "Профиль сохранён" });
        await toast.waitFor({ timeout: STEP_MS });
        shots.push(await shoot(page, "layout-profile-toast"));
        const note = await box(page.locator(".editor-info"));
        assert.ok((await box(toast)).bottom <= note.top, "the toast ends above the footer");
      });

      await t.test(`${size}: the status list opens in the page's dark colours`, async () => {
        const status = page.locator(".status-choice select");
        const look = await status.evaluate((element) => {
          const style = getComputedStyle(element);
          return { scheme: style.colorScheme, background: style.backgroundColor };
        });
        // The engine draws the open list over the select's own background; a transparent one gives a light list.
        assert.equal(look.scheme, "dark");
        assert.match(look.background, /^rgb\(/, `an opaque background, not ${look.background}`);
      });

      await t.test(`${size}: Ctrl+A selects a field's text only, never the page's`, async () => {
        const title = page.getByRole("heading", { name: "Мой профиль" });
        await title.click();
        await page.keyboard.press("Control+A");
        assert.equal(await page.evaluate(() => getSelection().toString()), "");

        const name = page.getByLabel("Имя", { exact: true });
        await name.click();
        await page.keyboard.press("Control+A");
        const selected = await name.evaluate((input) => [input.selectionStart, input.selectionEnd]);
        assert.deepEqual(selected, [0, (await name.inputValue()).length]);
      });
    }
    t.diagnostic(`screenshots:\n${shots.join("\n")}`);
    assert.deepEqual(await violations(page), []);
  });
});
