// One-to-one chat as a user drives it: the chats section of the rail, the open conversation, its composer and
// the message menu, located by the texts and roles the user sees.

import { railNav, STEP_MS } from "./social_ui.mjs";

// The conversation polls its history every 2 s; anything the other host did shows within one poll and the
// time the answer takes.
export const HISTORY_MS = 2_000;
export const ONE_POLL_MS = HISTORY_MS + 1_500;
// The recent list polls every 4 s while it is shown.
export const RECENT_MS = 4_000;

// Two players become friends through their own hosts' commands, as the friends pane would make them.
export async function befriend(a, aUser, b, bUser) {
  await a.invoke("friend_action", { action: "request", userId: bUser.id });
  await b.invoke("friend_action", { action: "accept", userId: aUser.id });
}

export function chatsNavButton(page) {
  return railNav(page).getByRole("button", { name: /^Чаты/ });
}

export function chatList(page) {
  return page.getByRole("region", { name: "Диалоги" });
}

export function chatRow(page, nickname, name = `Имя ${nickname}`) {
  return chatList(page).getByTitle(`${name} · @${nickname}`, { exact: true });
}

export function conversation(page) {
  return page.locator("section.conversation");
}

// Opens the chats section, then the chat with that friend once the list shows them (the friends list may
// still be on its way).
export async function openChat(page, nickname) {
  await chatsNavButton(page).click();
  const row = chatRow(page, nickname);
  await row.waitFor({ timeout: 20_000 });
  await row.click();
  await conversation(page)
    .locator(".chat-top")
    .getByText(`@${nickname}`, { exact: true })
    .waitFor({ timeout: STEP_MS });
}

export function composer(page) {
  return conversation(page).getByRole("textbox", { name: "Сообщение" });
}

export async function send(page, text) {
  await composer(page).fill(text);
  await composer(page).press("Enter");
}

export function bubbles(page) {
  return conversation(page).locator("article.bubble");
}

// The message whose text is exactly `text`.
export function bubble(page, text) {
  return bubbles(page).filter({ has: page.locator(".msg-body").getByText(text, { exact: true }) });
}

export function composeError(page) {
  return conversation(page).locator(".chat-compose [role=alert]");
}

export function historyError(page) {
  return conversation(page).locator(":scope > [role=alert]");
}

// Opens the message's menu with a right click and chooses an item.
export async function chooseFromMenu(page, message, item) {
  await message.click({ button: "right" });
  const menu = page.getByRole("menu", { name: "Действия с сообщением" });
  await menu.getByRole("menuitem", { name: item, exact: true }).click();
  await menu.waitFor({ state: "detached", timeout: STEP_MS });
}
