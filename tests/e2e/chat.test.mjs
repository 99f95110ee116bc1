// One-to-one chat between players, each on a host of their own against one fake server, driven through the
// page: messages both ways, a reply and a forward with their quotes, an edit that reaches the other side with
// its next poll, a send whose answer is lost and that the user sends again, a chat with somebody who has
// removed the user, and a long history read back page by page.

import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";

import {
  ONE_POLL_MS,
  RECENT_MS,
  befriend,
  bubble,
  bubbles,
  chatRow,
  chooseFromMenu,
  composeError,
  composer,
  conversation,
  historyError,
  openChat,
  send,
} from "./harness/chat_ui.mjs";
import { withServer } from "./harness/fixture.mjs";
import { shoot } from "./harness/shots.mjs";
import { STEP_MS, signUp } from "./harness/social_ui.mjs";

const TEXTS = {
  offline: "Нет связи с сервером. Проверь подключение и повтори попытку.",
  unavailable: "Диалог или сообщение больше недоступны.",
};

const ANNA = "zari_anna";
const BORIS = "zari_boris";
const VERA = "zari_vera";

async function players(server, dir, startHost, nicknames) {
  const hosts = await Promise.all(
    nicknames.map((_, i) => startHost({ dataDir: path.join(dir, `data-${i}`) })),
  );
  const users = await Promise.all(
    hosts.map((host, i) => signUp(host, server.invites[i], nicknames[i], { avatar: i + 2 })),
  );
  return { hosts, users };
}

test(
  "two friends write, reply, forward and edit, and each side sees the other's change",
  { timeout: 240_000 },
  async (t) => {
    await withServer(t, async ({ server, dir, startHost }) => {
      const { hosts, users } = await players(server, dir, startHost, [ANNA, BORIS, VERA]);
      const [anna, boris, vera] = users;
      await befriend(hosts[0], anna, hosts[1], boris);
      await befriend(hosts[0], anna, hosts[2], vera);
      // Vera only receives a forward; her window is not needed.
      await hosts[2].dispose();
      const a = hosts[0].page;
      const b = hosts[1].page;

      await t.test("A writes and B finds it in the chat list and the conversation", async () => {
        await openChat(a, BORIS);
        await send(a, "Привет, Борис!");
        await bubble(a, "Привет, Борис!").and(a.locator(".mine-msg")).waitFor({ timeout: STEP_MS });
        assert.equal(await composer(a).inputValue(), "");

        await openChat(b, ANNA);
        await bubble(b, "Привет, Борис!").waitFor({ timeout: ONE_POLL_MS + RECENT_MS });
        assert.equal(await bubble(b, "Привет, Борис!").getAttribute("class"), "bubble");
        await chatRow(b, ANNA)
          .locator("small")
          .getByText("Привет, Борис!", { exact: true })
          .waitFor({ timeout: RECENT_MS + STEP_MS });
      });

      await t.test("B replies, and both sides show the quote", async () => {
        await chooseFromMenu(b, bubble(b, "Привет, Борис!"), "Ответить");
        await conversation(b)
          .locator(".compose-context")
          .getByText(`Ответ · Имя ${ANNA}`, { exact: true })
          .waitFor({ timeout: STEP_MS });
        await send(b, "Привет, Анна!");
        for (const page of [b, a]) {
          const reply = bubble(page, "Привет, Анна!");
          await reply.waitFor({ timeout: ONE_POLL_MS });
          const quote = reply.locator("blockquote");
          assert.equal(await quote.locator("b").innerText(), `Имя ${ANNA}`);
          assert.equal(await quote.locator("span").innerText(), "Привет, Борис!");
        }
        await shoot(b, "chat-b-reply");
      });

      await t.test("A's edit reaches B within one poll", async () => {
        // Opened by the pointer, the menu is driven on by the keyboard from its first item.
        await bubble(a, "Привет, Борис!").click({ button: "right" });
        const menu = a.getByRole("menu", { name: "Действия с сообщением" });
        const first = menu.getByRole("menuitem", { name: "Ответить" });
        await a.waitForFunction((item) => item === document.activeElement, await first.elementHandle());
        await a.keyboard.press("End");
        await a.keyboard.press("Enter");
        await menu.waitFor({ state: "detached", timeout: STEP_MS });
        await conversation(a)
          .locator(".compose-context")
          .getByText("Редактирование", { exact: true })
          .waitFor({ timeout: STEP_MS });
        assert.equal(await composer(a).inputValue(), "Привет, Борис!");
        await shoot(a, "chat-a-editing");
        await send(a, "Привет, Борис! Как дела?");
        await bubble(a, "Привет, Борис! Как дела?").waitFor({ timeout: STEP_MS });
        // Counted from the save: B's next poll brings it.
        const edited = bubble(b, "Привет, Борис! Как дела?");
        await edited.waitFor({ timeout: ONE_POLL_MS });
        assert.match(await edited.locator("time").innerText(), /^изменено · \d\d:\d\d$/);
        // The reply's quote keeps the text it quoted.
        assert.equal(
          await bubble(b, "Привет, Анна!").locator("blockquote span").innerText(),
          "Привет, Борис!",
        );
      });

      await t.test("A forwards B's message to another friend, with its origin", async () => {
        await chooseFromMenu(a, bubble(a, "Привет, Анна!"), "Переслать");
        const dialog = a.getByRole("dialog", { name: "Переслать сообщение" });
        await dialog.getByRole("heading", { name: "Кому переслать" }).waitFor({ timeout: STEP_MS });
        await shoot(a, "chat-a-forward-dialog");
        await dialog.getByRole("button", { name: new RegExp(`Имя ${VERA}`) }).click();
        await dialog.waitFor({ state: "hidden", timeout: STEP_MS });
        await conversation(a)
          .getByText(`Переслано · Имя ${VERA}`, { exact: true })
          .waitFor({ timeout: STEP_MS });

        await openChat(a, VERA);
        const forwarded = bubble(a, "Привет, Анна!");
        await forwarded.waitFor({ timeout: ONE_POLL_MS });
        assert.equal(await forwarded.locator(".origin").innerText(), `Переслано от Имя ${BORIS}`);
        assert.equal(await forwarded.locator("blockquote").count(), 0);
      });

      await t.test("screens at the default and the minimum window size", async () => {
        await openChat(a, BORIS);
        await bubble(a, "Привет, Анна!").click({ button: "right" });
        await a.getByRole("menu", { name: "Действия с сообщением" }).waitFor();
        await shoot(a, "chat-a-menu");
        await a.keyboard.press("Escape");
        await hosts[0].resizeWindow(760, 620);
        await shoot(a, "chat-a-conversation");
        await bubble(a, "Привет, Анна!").focus();
        await a.keyboard.press("Shift+F10");
        const menu = a.getByRole("menu", { name: "Действия с сообщением" });
        await menu.waitFor();
        const box = await menu.boundingBox();
        const size = await a.evaluate(() => ({ width: window.innerWidth, height: window.innerHeight }));
        assert.ok(box.x >= 6 && box.y >= 6, `menu at ${box.x},${box.y}`);
        assert.ok(box.x + box.width <= size.width - 6 && box.y + box.height <= size.height - 6);
        await shoot(a, "chat-a-menu");
        await a.keyboard.press("Escape");
      });
    });
  },
);

test(
  "a send whose answer was lost is sent again by the user and is one message on both sides",
  { timeout: 180_000 },
  async (t) => {
    await withServer(t, async ({ server, dir, startHost }) => {
      const { hosts, users } = await players(server, dir, startHost, [ANNA, BORIS]);
      const [anna, boris] = users;
      await befriend(hosts[0], anna, hosts[1], boris);
      const [a, b] = hosts.map((host) => host.page);
      await openChat(a, BORIS);
      await openChat(b, ANNA);

      await server.cutNext("POST", `/chats/${boris.id}`);
      await send(a, "Только один раз");
      await composeError(a).getByText(TEXTS.offline, { exact: true }).waitFor({ timeout: 70_000 });
      assert.equal(await composer(a).inputValue(), "Только один раз", "the draft stays for the retry");
      await shoot(a, "chat-a-send-failed");
      // The server has it already: B's next poll shows it while A still holds the draft.
      await bubble(b, "Только один раз").waitFor({ timeout: ONE_POLL_MS });

      await composer(a).press("Enter");
      // The composer empties once the send has gone through.
      await a.waitForFunction(() => document.querySelector(".compose-input textarea").value === "", null, {
        timeout: STEP_MS,
      });
      assert.equal(await composeError(a).count(), 0);
      // Several polls later each side still has it once.
      await a.waitForTimeout(2 * ONE_POLL_MS);
      assert.equal(await bubble(a, "Только один раз").count(), 1);
      assert.equal(await bubble(b, "Только один раз").count(), 1);
    });
  },
);

test(
  "a chat with a friend who removed the user shows that the chat is unavailable",
  { timeout: 120_000 },
  async (t) => {
    await withServer(t, async ({ server, dir, startHost }) => {
      const { hosts, users } = await players(server, dir, startHost, [ANNA, BORIS]);
      const [anna, boris] = users;
      await befriend(hosts[0], anna, hosts[1], boris);
      const a = hosts[0].page;
      await openChat(a, BORIS);
      await send(a, "Ты здесь?");
      await bubble(a, "Ты здесь?").waitFor({ timeout: STEP_MS });

      // A's friends list would take the chat away at its next poll; held, the chat stays open to look at.
      await server.hold("GET", "/friends");
      try {
        await hosts[1].invoke("friend_action", { action: "remove", userId: anna.id });
        await historyError(a).getByText(TEXTS.unavailable, { exact: true }).waitFor({ timeout: ONE_POLL_MS });
        await send(a, "Алло?");
        await composeError(a).getByText(TEXTS.unavailable, { exact: true }).waitFor({ timeout: STEP_MS });
        await shoot(a, "chat-a-unavailable");
      } finally {
        await server.release("GET", "/friends");
      }
      // Once the friends list has been read again, the chat gives way.
      await conversation(a).waitFor({ state: "detached", timeout: 30_000 });
    });
  },
);

test("500 messages of history are read back page by page without a jump", { timeout: 240_000 }, async (t) => {
  await withServer(t, async ({ server, dir, startHost }) => {
    const { hosts, users } = await players(server, dir, startHost, [ANNA, BORIS]);
    const [anna, boris] = users;
    await befriend(hosts[0], anna, hosts[1], boris);
    for (let i = 1; i <= 500; i++) {
      await hosts[1].invoke("chat_send", {
        peer: anna.id,
        input: { client_id: crypto.randomUUID(), body: `Сообщение ${i}` },
      });
    }
    const a = hosts[0].page;
    await openChat(a, BORIS);
    await bubble(a, "Сообщение 500").waitFor({ timeout: STEP_MS });
    const scroller = conversation(a).locator(".chat-scroll");
    const older = conversation(a).getByRole("button", { name: "Предыдущие сообщения" });
    // The newest page, scrolled to its end; it stays there while the composer grows by some lines.
    const atEnd = () => scroller.evaluate((s) => s.scrollHeight - s.scrollTop - s.clientHeight < 2);
    assert.ok(await atEnd());
    await composer(a).fill("первая\nвторая\nтретья\nчетвёртая");
    await a.waitForFunction(() => document.querySelector(".compose-input").offsetHeight > 80);
    // The resize is seen a frame later.
    await a.waitForTimeout(300);
    assert.ok(await atEnd(), "the newest message stays in view above the grown composer");
    await composer(a).fill("");

    let shown = await bubbles(a).count();
    let pages = 1;
    while (await older.isVisible()) {
      await scroller.evaluate((s) => (s.scrollTop = 0));
      const top = bubbles(a).first();
      const text = await top.locator(".msg-body").innerText();
      const offset = () =>
        bubble(a, text).evaluate(
          (m) => m.getBoundingClientRect().top - m.closest(".chat-scroll").getBoundingClientRect().top,
        );
      const before = await offset();
      await older.click();
      await a.waitForFunction(
        (count) => document.querySelectorAll("section.conversation article.bubble").length > count,
        shown,
        { timeout: STEP_MS },
      );
      shown = await bubbles(a).count();
      pages += 1;
      assert.ok(Math.abs((await offset()) - before) <= 1, `page ${pages}: the view moved off ${text}`);
      if (pages === 3) await shoot(a, "chat-a-older-pages");
    }
    assert.equal(shown, 500);
    assert.equal(await bubbles(a).first().locator(".msg-body").innerText(), "Сообщение 1");
    assert.ok(pages >= 5, `${pages} pages`);
    const texts = await bubbles(a).locator(".msg-body").allInnerTexts();
    assert.deepEqual(
      texts,
      Array.from({ length: 500 }, (_, i) => `Сообщение ${i + 1}`),
    );
  });
});
