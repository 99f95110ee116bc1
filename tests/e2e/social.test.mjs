// Friends and profile between two players, each on a host of their own against one fake server, driven
// through the page with clicks and typing: a request found by nickname and accepted on the other side, a
// profile change that reaches the friend, a removal that the other side then tries too, and the invite dialog
// whose code registers a new player. Every failure on the way must show its own text.

import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";

import { withServer } from "./harness/fixture.mjs";
import {
  STEP_MS,
  SYNC_MS,
  chipLines,
  friendsNavButton,
  navCounter,
  nextRosterPoll,
  openFriends,
  openProfile,
  paneAlert,
  registerInForm,
  requestCard,
  rosterEmptyLine,
  rosterEntry,
  searchHit,
  searchNickname,
  signUp,
  toast,
  waitWithPolls,
} from "./harness/social_ui.mjs";
import { shoot } from "./harness/shots.mjs";

const TEXTS = {
  notFound: "Игрок с таким ником не найден.",
  invalidNickname: "В нике нужно от 3 до 24 латинских букв, цифр или знаков _.",
  nicknameTaken: "Этот ник уже занят. Выбери другой.",
  conflict: "Заявка уже изменилась. Проверь список друзей.",
  noFriends: "Здесь появятся твои друзья.",
  online: "В сети",
};

const ANNA = "zari_anna";
const BORIS = "zari_boris";

// Two hosts with their own data folders (and so their own browser profiles and DevTools ports).
async function twoPlayers(server, dir, startHost) {
  const [a, b] = await Promise.all([
    startHost({ dataDir: path.join(dir, "data-a") }),
    startHost({ dataDir: path.join(dir, "data-b") }),
  ]);
  await Promise.all([
    signUp(a, server.invites[0], ANNA, { avatar: 3 }),
    signUp(b, server.invites[1], BORIS, { avatar: 5 }),
  ]);
  return { a: a.page, b: b.page };
}

// The other host's change arrives with a poll: reopening the friends pane asks for one at once.
const reopenFriends = (page) => friendsNavButton(page).click();

async function assertFriendOnline(page, nickname, name) {
  const entry = rosterEntry(page, nickname);
  await entry.waitFor({ timeout: STEP_MS });
  // Presence fills in with the poll that brought the friend; the chip may show the offline line first.
  await entry.getByText(TEXTS.online, { exact: true }).waitFor({ timeout: SYNC_MS });
  assert.deepEqual(await chipLines(entry), { name, detail: TEXTS.online });
}

test(
  "a request by nickname becomes a friendship, a profile change reaches the friend, a removal parts both",
  { timeout: 240_000 },
  async (t) => {
    await withServer(t, async ({ server, dir, startHost }) => {
      const { a, b } = await twoPlayers(server, dir, startHost);

      await t.test("searching shows the failures' texts, then finds the player", async () => {
        await openFriends(a);
        await searchNickname(a, "zari_nobody");
        await paneAlert(a, TEXTS.notFound).waitFor({ timeout: STEP_MS });

        // Too short to be a nickname: refused on the page.
        await searchNickname(a, "ab");
        await paneAlert(a, TEXTS.invalidNickname).waitFor({ timeout: STEP_MS });

        await searchNickname(a, `@${ANNA.toUpperCase()} `);
        await searchHit(a).getByText("Это твой профиль", { exact: true }).waitFor({ timeout: STEP_MS });

        await searchNickname(a, `@${BORIS}`);
        const hit = searchHit(a);
        await hit.getByRole("button", { name: "Добавить в друзья" }).waitFor({ timeout: STEP_MS });
        assert.deepEqual(await chipLines(hit), { name: `Имя ${BORIS}`, detail: `@${BORIS}` });
      });

      await t.test("the request is sent and arrives on the other host", async () => {
        await searchHit(a).getByRole("button", { name: "Добавить в друзья" }).click();
        await toast(a, "Заявка отправлена").waitFor({ timeout: STEP_MS });
        await searchHit(a).getByText("Заявка отправлена", { exact: true }).waitFor({ timeout: STEP_MS });
        await requestCard(a, BORIS, { sent: true }).waitFor({ timeout: STEP_MS });
        await shoot(a, "social-a-request-sent");

        await openFriends(b);
        await waitWithPolls(b, requestCard(b, ANNA));
        assert.equal(await navCounter(b).innerText(), "1", "the rail counts the waiting request");
        await searchNickname(b, ANNA);
        await searchHit(b).getByText("Входящая заявка", { exact: true }).waitFor({ timeout: STEP_MS });
        await shoot(b, "social-b-request-incoming");
      });

      await t.test("accepting makes both rosters show the other, online", async () => {
        await requestCard(b, ANNA).getByRole("button", { name: "Принять" }).click();
        await toast(b, "Теперь вы друзья").waitFor({ timeout: STEP_MS });
        await searchHit(b).getByText("Вы уже друзья", { exact: true }).waitFor({ timeout: STEP_MS });
        await assertFriendOnline(b, ANNA, `Имя ${ANNA}`);
        await b.getByText("Новых заявок нет.", { exact: true }).waitFor({ timeout: STEP_MS });
        assert.equal(await navCounter(b).count(), 0);

        await waitWithPolls(a, rosterEntry(a, BORIS), { nudge: reopenFriends });
        await assertFriendOnline(a, BORIS, `Имя ${BORIS}`);
        await requestCard(a, BORIS, { sent: true }).waitFor({ state: "detached", timeout: STEP_MS });
        await shoot(a, "social-a-roster");
        await shoot(b, "social-b-roster");
      });

      await t.test("a profile change is saved and reaches the friend's roster", async () => {
        await openProfile(a);
        const nickname = a.getByLabel("Ник", { exact: true });
        const name = a.getByLabel("Имя", { exact: true });
        assert.equal(await nickname.inputValue(), `@${ANNA}`);

        // The friend's nickname is taken: the server refuses, the draft stays, "Отмена" restores the record.
        await nickname.fill(`@${BORIS}`);
        await a.getByText("После сохранения входи по новому нику.", { exact: true }).waitFor();
        await a.getByRole("button", { name: "Сохранить" }).click();
        await a.getByRole("alert").filter({ hasText: TEXTS.nicknameTaken }).waitFor({ timeout: STEP_MS });
        assert.equal(await nickname.inputValue(), `@${BORIS}`);
        await a.getByRole("button", { name: "Отмена", exact: true }).click();
        assert.equal(await nickname.inputValue(), `@${ANNA}`);

        await name.fill("  Анна Звёздная  ");
        await a.getByRole("button", { name: "Сохранить" }).click();
        await toast(a, "Профиль сохранён").waitFor({ timeout: STEP_MS });
        assert.equal(await name.inputValue(), "Анна Звёздная", "the saved record, trimmed");
        await a.getByText("Статус меняется только вручную.", { exact: true }).waitFor();

        const entry = rosterEntry(b, ANNA);
        await waitWithPolls(b, entry.locator("b").getByText("Анна Звёздная", { exact: true }), {
          nudge: reopenFriends,
        });
        assert.deepEqual(await chipLines(entry), { name: "Анна Звёздная", detail: TEXTS.online });
      });

      await t.test("a removal parts both; the other side's stale removal shows the conflict", async () => {
        await openFriends(a);
        // B acts on what it saw last. Right after its own 15-second poll it will not look again for a while, so
        // B's view is still the old one when A's removal has gone through.
        await nextRosterPoll(b);
        await rosterEntry(b, ANNA).click();
        const bCard = b.getByRole("dialog", { name: "Профиль друга" });
        await bCard.getByRole("button", { name: "Удалить из друзей" }).click();
        await bCard.getByText("Удалить этого игрока из друзей?", { exact: true }).waitFor();

        await rosterEntry(a, BORIS).click();
        const aCard = a.getByRole("dialog", { name: "Профиль друга" });
        await aCard.getByRole("heading", { name: `Имя ${BORIS}` }).waitFor({ timeout: STEP_MS });
        await aCard.getByRole("button", { name: "Удалить из друзей" }).click();
        await aCard.getByRole("button", { name: "Удалить", exact: true }).click();
        await toast(a, "Игрок удалён из друзей").waitFor({ timeout: STEP_MS });
        await aCard.waitFor({ state: "hidden", timeout: STEP_MS });
        await rosterEmptyLine(a).getByText(TEXTS.noFriends, { exact: true }).waitFor({ timeout: STEP_MS });

        await bCard.getByRole("button", { name: "Удалить", exact: true }).click();
        // The failed action's own poll finds the friend gone, and the card goes with them; the text stays in
        // the pane.
        await paneAlert(b, TEXTS.conflict).waitFor({ timeout: STEP_MS });
        await bCard.waitFor({ state: "hidden", timeout: STEP_MS });
        await rosterEmptyLine(b).getByText(TEXTS.noFriends, { exact: true }).waitFor({ timeout: STEP_MS });
        await shoot(b, "social-b-stale-removal");
        assert.equal(await rosterEntry(a, BORIS).count(), 0);
        assert.equal(await rosterEntry(b, ANNA).count(), 0);
      });
    });
  },
);

test(
  "an invite code issued in the dialog is copied and registers a new player",
  { timeout: 120_000 },
  async (t) => {
    await withServer(t, async ({ server, dir, startHost }) => {
      const host = await startHost({ dataDir: path.join(dir, "data-a") });
      await signUp(host, server.invites[0], ANNA);
      const page = host.page;
      await openFriends(page);

      await page.getByRole("button", { name: "Скопировать код приглашения" }).click();
      const dialog = page.getByRole("dialog", { name: "Код приглашения" });
      const field = dialog.getByRole("textbox", { name: "Код для регистрации" });
      await field.waitFor({ timeout: STEP_MS });
      const code = await field.inputValue();
      assert.match(code, /^[0-9a-f]{8}(-[0-9a-f]{8}){3}$/);
      await dialog.locator(".copied").getByText("Код скопирован", { exact: true }).waitFor();
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), code);
      await shoot(page, "social-invite-dialog");
      await dialog.getByRole("button", { name: "Готово" }).click();
      await dialog.waitFor({ state: "hidden", timeout: STEP_MS });

      // The newcomer types the code as they got it, in its groups, into the registration form.
      const newcomer = (await startHost({ dataDir: path.join(dir, "data-c") })).page;
      await registerInForm(newcomer, {
        nickname: "zari_vera",
        displayName: "Вера",
        password: "password-zari_vera",
        invite: code,
      });
      assert.deepEqual(await chipLines(newcomer.locator(".my-card")), { name: "Вера", detail: "@zari_vera" });

      await searchNickname(page, "zari_vera");
      await searchHit(page).getByRole("button", { name: "Добавить в друзья" }).waitFor({ timeout: STEP_MS });
    });
  },
);
