// The chat as the home wires it: the chats section of the rail, the conversation in the space, the friend
// card's way into a chat and the recent list's pace by pane.
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { SignedInRoot } from "../shell/SignedInRoot";
import { iva, lev, mira, roster, scriptPolls, settle } from "../test/people";
import { installFakeBridge } from "../test/fake-bridge";
import { installModalDialogs } from "../test/modal-dialog";
import { RECENT_SHOWN_MS, RECENT_UNSHOWN_MS } from "./chat-store";

beforeAll(installModalDialogs);

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

async function renderHome() {
  const bridge = installFakeBridge();
  scriptPolls(bridge, iva, roster());
  bridge.answer("chat_recent", [{ peer: mira.id, preview: "до завтра", sent_at: Date.now() }]);
  bridge.answer("chat_history", { messages: [], more: false, cursor: 1 });
  render(
    <SignedInRoot
      initial={iva}
      notice=""
      dismiss={() => {}}
      signingOut={false}
      onLogout={() => {}}
      onExpired={() => {}}
    />,
  );
  await settle();
  return bridge;
}

const nav = (name: string) =>
  within(screen.getByRole("navigation", { name: "Разделы" })).getByRole("button", {
    name: new RegExp(`^${name}`),
  });
const conversationWith = () => document.querySelector(".conversation .chat-top .identity b")?.textContent;
const chatList = () => screen.getByRole("region", { name: "Диалоги" });
const chatRow = (title: string) => within(chatList()).getByTitle(title);

async function advance(ms: number) {
  await act(async () => {
    vi.advanceTimersByTime(ms);
  });
  await settle();
}

describe("Home with the chat store", () => {
  it("opens a chat from the friend card's Написать, with the focus in its composer", async () => {
    await renderHome();
    fireEvent.click(nav("Друзья"));
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Профиль @lev_2" }));
    fireEvent.click(screen.getByRole("button", { name: "Написать" }));
    await settle();
    expect(document.querySelector("dialog.friend-card")).toBeNull();
    expect(conversationWith()).toBe("Лев");
    expect(chatRow("Лев · @lev_2").getAttribute("aria-current")).toBe("page");
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Сообщение" }));
  });

  it("closes the chat with the back button, with Чаты, and when the friend is gone", async () => {
    const bridge = await renderHome();
    fireEvent.click(nav("Чаты"));
    fireEvent.click(chatRow("Мира Солнцева · @mira"));
    await settle();
    expect(conversationWith()).toBe("Мира Солнцева");
    fireEvent.click(screen.getByRole("button", { name: "Все чаты" }));
    expect(conversationWith()).toBeUndefined();

    fireEvent.click(chatRow("Мира Солнцева · @mira"));
    fireEvent.click(nav("Чаты"));
    expect(conversationWith()).toBeUndefined();

    fireEvent.click(chatRow("Мира Солнцева · @mira"));
    scriptPolls(bridge, iva, roster({ friends: [lev] }));
    act(() => void window.dispatchEvent(new Event("focus")));
    await settle();
    expect(conversationWith()).toBeUndefined();
    expect(within(chatList()).queryByTitle("Мира Солнцева · @mira")).toBeNull();
  });

  it("polls the recent list every 22 s on the friends pane, at once and every 4 s on the chats pane", async () => {
    const bridge = await renderHome();
    fireEvent.click(nav("Друзья"));
    await settle();
    const polls = () => bridge.callsOf("chat_recent").length;
    const start = polls();
    await advance(RECENT_UNSHOWN_MS - 1);
    expect(polls()).toBe(start);
    await advance(1);
    expect(polls()).toBe(start + 1);

    fireEvent.click(nav("Чаты"));
    await settle();
    expect(polls()).toBe(start + 2);
    await advance(RECENT_SHOWN_MS);
    expect(polls()).toBe(start + 3);
  });
});
