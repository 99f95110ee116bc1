import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { lev, mira, oleg, settle } from "../test/people";
import { installFakeBridge } from "../test/fake-bridge";
import type { User } from "../widgets/user";
import { ChatList } from "./ChatList";
import { chatStoreRun, type ChatStoreRun } from "../test/chat-store";

const runs: ChatStoreRun[] = [];
afterEach(() => {
  for (const run of runs.splice(0)) run.end();
});

async function renderList(options: { friends?: User[]; ready?: boolean; recent?: unknown } = {}) {
  const bridge = installFakeBridge();
  bridge.answer(
    "chat_recent",
    options.recent ?? [{ peer: mira.id, preview: "до завтра", sent_at: Date.now() }],
  );
  const run = chatStoreRun(options.friends ?? [lev, mira, oleg], options.ready ?? true);
  runs.push(run);
  run.start();
  const { store } = run;
  const open = vi.fn();
  const find = vi.fn();
  const ui = (active: string) => <ChatList model={store} active={active} open={open} find={find} />;
  const view = render(ui(""));
  await settle();
  return { bridge, store, open, find, setActive: (active: string) => view.rerender(ui(active)) };
}

const rows = () =>
  within(screen.getByRole("region", { name: "Диалоги" }))
    .queryAllByRole("button")
    .filter((button) => button.classList.contains("chat-contact"));
const rowTitles = () => rows().map((row) => row.title);
const search = () => screen.getByRole("searchbox", { name: "Поиск по чатам" }) as HTMLInputElement;
const emptyText = () => document.querySelector(".rail-empty p")?.textContent;

describe("ChatList", () => {
  it("lists recent chats first with their preview, then the other friends, and opens one", async () => {
    const { open } = await renderList();
    expect(rowTitles()).toEqual(["Мира Солнцева · @mira", "Лев · @lev_2", "Олег · @oleg_77"]);
    expect(rows().map((row) => row.querySelector("small")!.textContent)).toEqual([
      "до завтра",
      "@lev_2",
      "@oleg_77",
    ]);
    expect(rows()[0]!.querySelector("time")).not.toBeNull();
    expect(rows()[1]!.querySelector("time")).toBeNull();
    fireEvent.click(rows()[1]!);
    expect(open).toHaveBeenCalledWith(lev.id);
  });

  it("marks the open chat, and clears the search when another chat opens", async () => {
    const { setActive } = await renderList();
    fireEvent.change(search(), { target: { value: "ле" } });
    setActive(lev.id);
    expect(search().value).toBe("");
    expect(rows().map((row) => row.getAttribute("aria-current"))).toEqual([null, "page", null]);
  });

  it("opens the only row left by the search on Enter, and nothing while several are left", async () => {
    const { open } = await renderList();
    fireEvent.change(search(), { target: { value: "@OLE " } });
    expect(rowTitles()).toEqual(["Олег · @oleg_77"]);
    fireEvent.keyDown(search(), { key: "Enter", isComposing: true });
    expect(open).not.toHaveBeenCalled();
    // Taken by the list, so that it types nothing into the composer of the chat it opens.
    expect(fireEvent.keyDown(search(), { key: "Enter" })).toBe(false);
    expect(open).toHaveBeenCalledWith(oleg.id);

    fireEvent.change(search(), { target: { value: "_" } });
    fireEvent.keyDown(search(), { key: "Enter" });
    expect(open).toHaveBeenCalledTimes(1);
  });

  it.each([
    {
      name: "before the friends list arrived",
      friends: [],
      ready: false,
      query: "",
      text: "Загружаем друзей…",
    },
    {
      name: "with no friends",
      friends: [],
      ready: true,
      query: "",
      text: "Добавь друга, чтобы начать переписку.",
    },
    {
      name: "when the search finds none",
      friends: [lev],
      ready: true,
      query: "xyz",
      text: "Чаты не найдены",
    },
  ])("says so $name", async ({ friends, ready, query, text }) => {
    await renderList({ friends, ready });
    if (query) fireEvent.change(search(), { target: { value: query } });
    expect(emptyText()).toBe(text);
  });

  it("goes to the friends search from the head and from an empty list", async () => {
    const { find } = await renderList({ friends: [] });
    fireEvent.click(screen.getByRole("button", { name: "Новый чат" }));
    fireEvent.click(screen.getByRole("button", { name: "К друзьям" }));
    expect(find).toHaveBeenCalledTimes(2);
  });

  it("shows a failed poll above the rows, and Повторить polls again", async () => {
    const { bridge } = await renderList({ recent: { error: "not a list" } });
    const alert = screen.getByRole("alert");
    expect(alert.textContent).toBe("Нет связи с сервером. Проверь подключение и повтори попытку.Повторить");
    expect(rows().length).toBe(3);
    bridge.answer("chat_recent", []);
    await act(async () => fireEvent.click(within(alert).getByRole("button", { name: "Повторить" })));
    await settle();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(bridge.callsOf("chat_recent").length).toBe(2);
  });
});
