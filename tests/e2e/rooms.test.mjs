// Rooms between two friends, each on a host of their own against one fake server, driven through the page:
// the owner makes a room and invites, the friend accepts, the owner makes text channels in groups, the friend
// writes in one, slow mode and a read-only channel hold the friend back and not the owner, and the owner
// removes the friend and then the room.

import assert from "node:assert/strict";
import crypto from "node:crypto";
import path from "node:path";
import { test } from "node:test";

import { befriend } from "./harness/chat_ui.mjs";
import { withServer } from "./harness/fixture.mjs";
import { shoot } from "./harness/shots.mjs";
import { STEP_MS, railNav, signUp } from "./harness/social_ui.mjs";

const OWNER = "zari_olga";
const GUEST = "zari_pavel";
const ROOM = "Ночная смена";
// The rooms state is polled every 10 s while the pane is shown; the channel chat every 2.6 s.
const ROOMS_POLL_MS = 10_000 + 3_000;
const CHAT_POLL_MS = 2_600 + 2_000;
const SLOW_SECONDS = 4;

const roomsButton = (page) => railNav(page).getByRole("button", { name: /^Комнаты/ });
const roomList = (page) => page.getByRole("region", { name: "Комнаты" });
const roomEntry = (page) => roomList(page).getByRole("button", { name: ROOM, exact: true });
const dialog = (page, title) => page.getByRole("dialog", { name: title });
const channelRow = (page, name) => roomList(page).getByRole("button", { name, exact: true });
const channelBox = (page) => page.getByRole("textbox", { name: "Сообщение в канал" });
const sendButton = (page) => page.getByRole("button", { name: "Отправить в канал" });
const history = (page) => page.getByRole("log", { name: "История канала" });
const message = (page, text) => history(page).locator(".channel-message").filter({ hasText: text });

async function openRooms(page) {
  await roomsButton(page).click();
  await roomList(page).waitFor({ timeout: STEP_MS });
}

// A text channel made by the owner through the channel editor.
async function createTextChannel(page, { name, category, slowmode = 0, readOnly = false }) {
  await roomList(page).getByRole("button", { name: "Создать канал", exact: true }).click();
  const editor = dialog(page, "Новый канал");
  await editor.getByLabel("Название канала").fill(name);
  await editor.getByLabel("Категория").fill(category);
  await editor.getByLabel("Пауза в чате, сек.").fill(String(slowmode));
  if (readOnly) await editor.getByLabel("Только чтение").check();
  await editor.getByRole("button", { name: "Создать канал", exact: true }).click();
  await editor.waitFor({ state: "detached", timeout: STEP_MS });
  await channelRow(page, name).waitFor({ timeout: STEP_MS });
}

async function openChannel(page, name) {
  await channelRow(page, name).click();
  await page.locator(".channel-top").getByText(name, { exact: true }).first().waitFor({ timeout: STEP_MS });
}

async function write(page, text) {
  await channelBox(page).fill(text);
  await channelBox(page).press("Enter");
  await message(page, text).waitFor({ timeout: STEP_MS });
}

test("two friends share a room with its channels and rules", { timeout: 240_000 }, async (t) => {
  await withServer(t, async ({ server, dir, startHost }) => {
    const hosts = await Promise.all([0, 1].map((i) => startHost({ dataDir: path.join(dir, `data-${i}`) })));
    const [olga, pavel] = await Promise.all(
      [OWNER, GUEST].map((nickname, i) => signUp(hosts[i], server.invites[i], nickname, { avatar: i + 3 })),
    );
    await befriend(hosts[0], olga, hosts[1], pavel);
    const a = hosts[0].page;
    const b = hosts[1].page;
    await openRooms(a);
    await openRooms(b);

    await t.test("the owner makes a room and invites; the friend accepts", async () => {
      await roomList(a).getByRole("button", { name: "Создать комнату", exact: true }).first().click();
      const create = dialog(a, "Новая комната");
      await create.getByLabel("Название комнаты").fill(ROOM);
      await create.getByRole("button", { name: "Создать комнату", exact: true }).click();
      await create.waitFor({ state: "detached", timeout: STEP_MS });
      await roomEntry(a).waitFor({ timeout: STEP_MS });
      assert.equal(await roomEntry(a).getAttribute("aria-expanded"), "true");

      await a.getByRole("button", { name: "Пригласить", exact: true }).first().click();
      const members = dialog(a, "Участники");
      const friendRow = members
        .locator("li, tr, .member-row, div")
        .filter({ hasText: `Имя ${GUEST}` })
        .last();
      await friendRow.getByRole("button", { name: "Пригласить", exact: true }).click();
      await friendRow.getByRole("button", { name: "Отозвать", exact: true }).waitFor({ timeout: STEP_MS });
      await members.getByRole("button", { name: "Закрыть", exact: true }).click();

      const invitation = roomList(b).getByText(`Приглашает @${OWNER}`, { exact: true });
      await invitation.waitFor({ timeout: ROOMS_POLL_MS });
      await shoot(b, "rooms-invitation");
      await roomList(b).getByRole("button", { name: "Войти", exact: true }).click();
      await roomEntry(b).waitFor({ timeout: STEP_MS });
      await channelRow(b, "общий").waitFor({ timeout: STEP_MS });
    });

    await t.test("the owner makes channels in groups, and the friend writes in one", async () => {
      await createTextChannel(a, { name: "новости", category: "Инфо", readOnly: true });
      await createTextChannel(a, { name: "болталка", category: "Разговоры", slowmode: SLOW_SECONDS });
      for (const group of ["Инфо", "Разговоры"]) {
        await roomList(a).getByRole("button", { name: group, exact: true }).waitFor({ timeout: STEP_MS });
      }
      await openChannel(a, "болталка");
      await shoot(a, "rooms-channels");

      await channelRow(b, "болталка").waitFor({ timeout: ROOMS_POLL_MS });
      await openChannel(b, "болталка");
      await write(b, "Всем привет!");
      await message(a, "Всем привет!").waitFor({ timeout: CHAT_POLL_MS });
    });

    await t.test(
      "slow mode holds the friend back with a countdown, and lets the next message through",
      async () => {
        const hint = b.locator(".room-compose").getByText(/^Отправить через \d+ с/);
        await hint.waitFor({ timeout: STEP_MS });
        await channelBox(b).fill("Ещё одно");
        assert.equal(await sendButton(b).isDisabled(), true);
        // The server holds the same rule for a send that does not come through the page.
        const state = await hosts[1].invoke("rooms", { input: { action: "state" } });
        const channel = state.rooms[0].channels.find((c) => c.name === "болталка");
        const input = {
          action: "send",
          channel_id: channel.id,
          text: "мимо страницы",
          nonce: crypto.randomUUID(),
        };
        await assert.rejects(hosts[1].invoke("rooms", { input }), { message: "slowmode" });
        await shoot(b, "rooms-slowmode");
        await hint.waitFor({ state: "detached", timeout: (SLOW_SECONDS + 2) * 1000 });
        await channelBox(b).press("Enter");
        await message(b, "Ещё одно").waitFor({ timeout: STEP_MS });

        // The owner is never held back.
        await write(a, "Первое от владелицы");
        await write(a, "И второе сразу");
      },
    );

    await t.test("a read-only channel is written by the owner alone", async () => {
      await openChannel(b, "новости");
      await b.getByText("Только чтение · писать может владелец").waitFor({ timeout: STEP_MS });
      assert.equal(await channelBox(b).count(), 0);
      await openChannel(a, "новости");
      await write(a, "Объявление");
      await message(b, "Объявление").waitFor({ timeout: CHAT_POLL_MS });
    });

    await t.test(
      "the owner removes the friend, whose rail loses the room, and deletes the room",
      async () => {
        await a.getByRole("button", { name: "Участники", exact: true }).first().click();
        const members = dialog(a, "Участники");
        await members.getByRole("button", { name: "Исключить", exact: true }).click();
        await members.getByText(`Исключить @${GUEST} из комнаты?`).waitFor({ timeout: STEP_MS });
        await members.getByRole("button", { name: "Подтвердить", exact: true }).click();
        await members.getByRole("button", { name: "Исключить", exact: true }).waitFor({
          state: "detached",
          timeout: STEP_MS,
        });
        await members.getByRole("button", { name: "Закрыть", exact: true }).click();
        await roomEntry(b).waitFor({ state: "detached", timeout: ROOMS_POLL_MS });

        await roomList(a).getByRole("button", { name: "Настройки комнаты", exact: true }).click();
        const settings = dialog(a, "Настройки комнаты");
        await settings.getByRole("button", { name: "Удалить комнату", exact: true }).click();
        await settings
          .getByText(`Удалить «${ROOM}» вместе со всеми каналами и перепиской? Это действие нельзя отменить.`)
          .waitFor({ timeout: STEP_MS });
        await settings.getByRole("button", { name: "Подтвердить", exact: true }).click();
        await settings.waitFor({ state: "detached", timeout: STEP_MS });
        await roomEntry(a).waitFor({ state: "detached", timeout: STEP_MS });
        await hosts[0].resizeWindow(760, 620);
        await shoot(a, "rooms-empty");
      },
    );
  });
});
