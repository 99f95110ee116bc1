// The signed-in home as a user drives it: signing a host's page in, the rail, the friends pane, the roster
// and the profile editor, located by the texts and roles the user sees.

import { registration } from "./fixture.mjs";

// How long a step may take before the test gives up on it; the social poll runs every 15 s, so anything that
// waits for the other host's change gets a little more than that.
export const STEP_MS = 10_000;
export const SYNC_MS = 20_000;

// Registers through the bridge, then loads the page again so that it restores the new session the way a start
// does. Not remembered: both hosts share one keyring, and neither needs the other's credential.
export async function signUp(host, invite, nickname, { avatar = 2 } = {}) {
  const args = registration(invite, nickname, { remember: false });
  args.input.avatar_id = avatar;
  const user = await host.invoke("register", args);
  await host.page.reload({ waitUntil: "load" });
  await railNav(host.page).waitFor({ timeout: STEP_MS });
  return user;
}

// The registration form on the sign-in screen, filled in as a newcomer does it; the invite goes in exactly as
// given.
export async function registerInForm(page, { nickname, displayName, password, invite }) {
  await page.getByRole("button", { name: "Создать аккаунт" }).click();
  await page.getByRole("heading", { name: "Регистрация" }).waitFor({ timeout: STEP_MS });
  await page.getByLabel("Ник", { exact: true }).fill(nickname);
  await page.getByLabel("Имя", { exact: true }).fill(displayName);
  await page.getByLabel("Пароль", { exact: true }).fill(password);
  await page.getByLabel("Код приглашения", { exact: true }).fill(invite);
  await page.getByRole("button", { name: "Создать аккаунт" }).click();
  await railNav(page).waitFor({ timeout: STEP_MS });
}

export function railNav(page) {
  return page.getByRole("navigation", { name: "Разделы" });
}

// The nav button's name carries the waiting-requests counter after the label.
export function friendsNavButton(page) {
  return railNav(page).getByRole("button", { name: /^Друзья/ });
}

// The number of incoming requests beside the nav button's label; absent when there are none.
export function navCounter(page) {
  return friendsNavButton(page).locator(".counter");
}

export async function openFriends(page) {
  await friendsNavButton(page).click();
  await friendsPane(page).waitFor({ timeout: STEP_MS });
}

export async function openProfile(page) {
  await page.getByRole("button", { name: "Настроить профиль" }).click();
  await page.getByRole("heading", { name: "Мой профиль" }).waitFor({ timeout: STEP_MS });
}

export function friendsPane(page) {
  return page.locator(".lookup");
}

export function searchField(page) {
  return page.getByRole("textbox", { name: "Добавить друга" });
}

export async function searchNickname(page, text) {
  await searchField(page).fill(text);
  await page.getByRole("button", { name: "Найти" }).click();
}

export function searchHit(page) {
  return friendsPane(page).locator(".result");
}

export function paneAlert(page, text) {
  return friendsPane(page).getByRole("alert").filter({ hasText: text });
}

export function roster(page) {
  return page.locator(".rail-entries.roster");
}

export function rosterEntry(page, nickname) {
  return roster(page).getByRole("button", { name: `Профиль @${nickname}`, exact: true });
}

export function rosterEmptyLine(page) {
  return roster(page).locator(".rail-empty");
}

export function requestCard(page, nickname, { sent = false } = {}) {
  const cards = friendsPane(page).locator(sent ? ".request-card.sent" : ".request-card:not(.sent)");
  return cards.filter({ hasText: `@${nickname}` });
}

// A chip's two lines: the display name and the detail (presence or nickname).
export async function chipLines(locator) {
  const person = locator.locator(".person");
  return {
    name: (await person.locator("b").innerText()).trim(),
    detail: (await person.locator("small").innerText()).trim(),
  };
}

export function toast(page, text) {
  return page.locator(".toast").filter({ hasText: text });
}

// The window regaining focus, one of the store's poll triggers; a poll already in flight swallows it.
export function nudgePoll(page) {
  return page.evaluate(() => window.dispatchEvent(new Event("focus")));
}

// Waits for `locator` to show while nudging the page's poll now and then, since it shows only once the page
// has heard from the server again.
export async function waitWithPolls(page, locator, { ms = SYNC_MS, nudge = nudgePoll } = {}) {
  const deadline = Date.now() + ms;
  for (;;) {
    await nudge(page);
    try {
      await locator.waitFor({ state: "visible", timeout: 1500 });
      return;
    } catch (error) {
      if (Date.now() > deadline) throw error;
    }
  }
}

// Resolves once the next roster call the page makes on its own has its answer. Seen while nothing else asks
// for one, it is the 15-second poll, so the page will not poll again for almost that long. The call goes
// through the host's binding, which a test build's shim lets a test watch.
export function nextRosterPoll(page, ms = SYNC_MS) {
  return page.evaluate(
    (ms) =>
      new Promise((resolve, reject) => {
        let stop = () => {};
        const timer = setTimeout(() => {
          stop();
          reject(new Error(`no roster call in ${ms} ms`));
        }, ms);
        stop = window.__korvelHost.watchCalls((command) =>
          command !== "get_friends"
            ? null
            : () => {
                clearTimeout(timer);
                stop();
                resolve();
              },
        );
      }),
    ms,
  );
}
