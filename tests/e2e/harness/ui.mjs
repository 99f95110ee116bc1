// The sign-in screen and the signed-in home as a user meets them: found by their labels and roles, filled by
// typing and submitted by clicks or Enter, never through the bridge.

import assert from "node:assert/strict";

const UI_MS = 20_000;

// The registration picker's avatars by name, in `avatar_id` order from 1.
const AVATARS = ["Красный", "Ночной", "Снежная", "Кот", "Космос", "Мята"];

// A user of the UI tests; every one has the password and display name derived from the nickname.
export function person(nickname, { avatar = "Снежная" } = {}) {
  return { nickname, displayName: `Жилец ${nickname}`, password: `пароль-${nickname}`, avatar };
}

export const signInForm = (page) => page.locator("form.auth.login");
export const registrationForm = (page) => page.locator("form.auth.register");
export const home = (page) => page.locator(".screen.home");

// The form's message line, where field errors and the shell's notices show.
export const messageLine = (page) => page.locator("form.auth [role=alert]");

export const field = (page, label) => page.getByLabel(label, { exact: true });

export async function waitForSignIn(page) {
  await signInForm(page).waitFor({ timeout: UI_MS });
}

// The home of `who`: their display name and chosen face on the own card of the rail.
export async function waitForHome(page, who) {
  await home(page).waitFor({ timeout: UI_MS });
  const card = page.getByRole("button", { name: "Настроить профиль" });
  await card.getByText(who.displayName, { exact: true }).waitFor({ timeout: UI_MS });
  const face = `/art/face-${AVATARS.indexOf(who.avatar) + 1}.svg`;
  assert.equal(await card.locator(".face img").getAttribute("src"), face, `the face of ${who.avatar}`);
}

// Replaces what the field holds by typing, key by key, as a user would.
async function type(page, label, text) {
  const input = field(page, label);
  await input.click();
  await input.fill("");
  await input.pressSequentially(text);
}

// Brings up the form of that mode with the buttons under it; the form keeps what was typed in the other.
export async function openRegistration(page) {
  await page.locator("form.auth").waitFor({ timeout: UI_MS });
  if (await signInForm(page).isVisible()) {
    await signInForm(page).getByRole("button", { name: "Создать аккаунт", exact: true }).click();
  }
  await registrationForm(page).waitFor({ timeout: UI_MS });
}

export async function openSignIn(page) {
  await page.locator("form.auth").waitFor({ timeout: UI_MS });
  if (await registrationForm(page).isVisible()) {
    await registrationForm(page).getByRole("button", { name: "Уже есть аккаунт? Войти" }).click();
  }
  await waitForSignIn(page);
}

// The "Запомнить меня" box is a hidden checkbox behind its label: it is set the way a user sets it.
async function setRemember(page, remember) {
  const box = page.getByRole("checkbox", { name: "Запомнить меня" });
  if ((await box.isChecked()) !== remember) await page.locator("form.auth label.check").click();
  assert.equal(await box.isChecked(), remember, "the remember box did not follow the click");
}

// Fills the registration form for `who` with `invite` and submits it with the button. The invite is typed in
// groups, as it is handed around.
export async function register(page, who, invite, { remember = true } = {}) {
  await openRegistration(page);
  const form = registrationForm(page);
  await form.getByRole("radio", { name: who.avatar, exact: true }).check();
  await type(page, "Ник", who.nickname);
  await type(page, "Имя", who.displayName);
  await type(page, "Пароль", who.password);
  await type(page, "Код приглашения", invite.match(/.{1,8}/g).join(" "));
  await setRemember(page, remember);
  await form.getByRole("button", { name: "Создать аккаунт", exact: true }).click();
}

// Fills the sign-in form and submits it with Enter in the password field; `reveal` shows the password first.
export async function signIn(page, who, { remember = true, password = who.password, reveal = false } = {}) {
  await openSignIn(page);
  await type(page, "Ник", who.nickname);
  await type(page, "Пароль", password);
  if (reveal) await page.getByRole("button", { name: "Показать пароль" }).click();
  await setRemember(page, remember);
  await field(page, "Пароль").press("Enter");
}

// Signs out with the sign-out button of the home, which the profile pane holds.
export async function signOut(page) {
  await page.getByRole("button", { name: "Настроить профиль" }).click();
  await page.getByRole("button", { name: "Выйти из аккаунта" }).click();
  await waitForSignIn(page);
}

// A rail section by its label.
export const railButton = (page, label) =>
  page.getByRole("navigation", { name: "Разделы" }).getByRole("button", { name: label, exact: true });
