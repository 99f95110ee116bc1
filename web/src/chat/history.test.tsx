import { fireEvent, render, screen } from "@testing-library/react";
import { StrictMode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { SignedInSession } from "../core/signed-in-session";
import { iva, lev, settle } from "../test/people";
import { installFakeBridge } from "../test/fake-bridge";
import type { ChatPage } from "./chat-records";
import { Conversation } from "./Conversation";
import { HISTORY_MS } from "./conversation-store";
import { DraftBook } from "./drafts";
import { message, page } from "../test/chat-messages";
import { advance, bubbles, composeError, pressEnter, renderChat, type } from "../test/chat-conversation";

const UNAVAILABLE = "Диалог или сообщение больше недоступны.";

let visibility: DocumentVisibilityState = "visible";

beforeEach(() => {
  visibility = "visible";
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => visibility });
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

const ids = () =>
  bubbles().map((bubble) => Number(bubble.querySelector(".msg-body")!.textContent!.split(" ")[1]));
const olderButton = () =>
  screen.queryByRole("button", { name: "Предыдущие сообщения" }) as HTMLButtonElement | null;
const asked = (bridge: ReturnType<typeof installFakeBridge>) =>
  bridge.callsOf("chat_history").map(({ peer, ...query }) => (expect(peer).toBe(lev.id), query));

// Answers by cursor: the newest page for no cursor, then the pages that follow each cursor.
function history(pages: Record<string, ChatPage>, older: Record<number, ChatPage> = {}) {
  return (args: Record<string, unknown>) => {
    if (typeof args.before === "number") return older[args.before] ?? page([]);
    return pages[String(args.since)] ?? page([], { cursor: Number(args.since) });
  };
}

describe("history polling", () => {
  it("asks for what follows the cursor every 2 s, at once again while more follows", async () => {
    const view = await renderChat({
      history: history({
        null: page([10, 11, 12], { more: true, cursor: 1 }),
        1: { messages: [message(5), message(13)], more: true, cursor: 2 },
        2: { messages: [message(14, { sender: iva.id })], more: false, cursor: 3 },
      }),
    });
    expect(asked(view.bridge)).toEqual([{ since: null }]);
    expect(ids()).toEqual([10, 11, 12]);
    expect(view.onActivity).not.toHaveBeenCalled();

    await advance(HISTORY_MS);
    expect(asked(view.bridge)).toEqual([{ since: null }, { since: 1 }, { since: 2 }]);
    // 5 is older than the first page's oldest message: the older pages bring it, a newer page never does.
    expect(ids()).toEqual([10, 11, 12, 13, 14]);
    // Only the partner's new message counts as activity, not the own one.
    expect(view.onActivity).toHaveBeenCalledTimes(1);

    await advance(HISTORY_MS);
    expect(asked(view.bridge).at(-1)).toEqual({ since: 3 });
  });

  it("shows an edit from the other side with the poll that brings its higher revision", async () => {
    const view = await renderChat({
      history: history({
        null: page([10], { cursor: 1 }),
        1: {
          messages: [message(10, { revision: 2, body: "сообщение 10 исправлено", edited: true })],
          more: false,
          cursor: 2,
        },
      }),
    });
    await advance(HISTORY_MS);
    expect(bubbles()[0]!.textContent).toContain("сообщение 10 исправлено");
    expect(bubbles()[0]!.querySelector("time")!.textContent).toMatch(/^изменено · \d\d:\d\d$/);
    expect(view.onActivity).toHaveBeenCalledTimes(1);
  });

  it("skips polls while the page is hidden, and polls when it is shown again", async () => {
    const view = await renderChat();
    visibility = "hidden";
    await advance(3 * HISTORY_MS);
    expect(view.bridge.callsOf("chat_history").length).toBe(1);
    visibility = "visible";
    fireEvent(document, new Event("visibilitychange"));
    await settle();
    expect(view.bridge.callsOf("chat_history").length).toBe(2);
  });

  it("shows the first page at once also when the view is started twice, as development mounts it", async () => {
    const bridge = installFakeBridge();
    const held = bridge.hold("chat_history");
    bridge.answer("chat_history", page([10, 11], { cursor: 1 }));
    const session = new SignedInSession();
    session.start();
    render(
      <StrictMode>
        <Conversation
          me={iva}
          peer={lev}
          focusRequest={1}
          friends={[lev]}
          session={session}
          drafts={new DraftBook()}
          onActivity={() => {}}
        />
      </StrictMode>,
    );
    await held.called;
    held.resolve(page([10], { cursor: 1 }));
    await settle();
    expect(ids()).toEqual([10, 11]);
  });

  it("says the chat is loading, then that it is empty", async () => {
    const bridge = installFakeBridge();
    const held = bridge.hold("chat_history");
    await renderChat({ bridge });
    const empty = () => document.querySelector(".chat-empty")?.textContent;
    expect(empty()).toBe("Загружаем переписку…");
    held.resolve(page([]));
    await settle();
    expect(empty()).toBe("Начни диалог с Лев");
  });

  it.each([
    { code: "chat_unavailable", text: UNAVAILABLE, expired: 0 },
    { code: "unauthorized", text: undefined, expired: 1 },
  ])("a history failure of $code", async ({ code, text, expired }) => {
    const bridge = installFakeBridge();
    bridge.fail("chat_history", code);
    const view = await renderChat({ bridge });
    expect(document.querySelector(".conversation > [role=alert]")?.textContent).toBe(text);
    expect(view.onExpired).toHaveBeenCalledTimes(expired);
  });
});

describe("an expired session", () => {
  it("polls the history no more and sends nothing, whichever store heard the expiry", async () => {
    const view = await renderChat({ history: history({ null: page([10], { more: true, cursor: 1 }) }) });
    view.session.expireOn("unauthorized");
    await advance(3 * HISTORY_MS);
    fireEvent(document, new Event("visibilitychange"));
    fireEvent.click(olderButton()!);
    type("привет");
    pressEnter();
    await settle();
    expect(view.bridge.callsOf("chat_history").length).toBe(1);
    expect(view.bridge.callsOf("chat_send")).toEqual([]);
  });
});

describe("older pages", () => {
  it("loads the page before the oldest message, once per press, until there is none", async () => {
    const view = await renderChat({
      history: history(
        { null: page([10, 11], { more: true, cursor: 1 }) },
        { 10: page([8, 9], { more: true }), 8: page([7], { more: false }) },
      ),
    });
    const held = view.bridge.hold("chat_history");
    fireEvent.click(olderButton()!);
    await held.called;
    expect(olderButton()!.disabled).toBe(true);
    fireEvent.click(olderButton()!);
    held.resolve(page([8, 9], { more: true }));
    await settle();
    expect(ids()).toEqual([8, 9, 10, 11]);

    fireEvent.click(olderButton()!);
    await settle();
    expect(ids()).toEqual([7, 8, 9, 10, 11]);
    expect(olderButton()).toBeNull();
    expect(asked(view.bridge).filter((query) => "before" in query)).toEqual([{ before: 10 }, { before: 8 }]);
  });

  it("keeps a newer page's message that is older than the first page once an older page was loaded", async () => {
    await renderChat({
      history: history(
        {
          null: page([10, 11], { more: true, cursor: 1 }),
          1: {
            messages: [message(9, { revision: 2, body: "сообщение 9 исправлено" })],
            more: false,
            cursor: 2,
          },
        },
        { 10: page([8, 9], { more: false }) },
      ),
    });
    fireEvent.click(olderButton()!);
    await settle();
    await advance(HISTORY_MS);
    expect(bubbles()[1]!.textContent).toContain("сообщение 9 исправлено");
  });

  it("shows an older page's failure above the composer", async () => {
    const view = await renderChat({ history: history({ null: page([10], { more: true, cursor: 1 }) }) });
    view.bridge.fail("chat_history", "offline");
    fireEvent.click(olderButton()!);
    await settle();
    expect(composeError()).toBe("Нет связи с сервером. Проверь подключение и повтори попытку.");
    expect(olderButton()!.disabled).toBe(false);
  });
});
