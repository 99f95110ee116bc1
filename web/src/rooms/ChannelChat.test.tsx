import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { installFakeBridge, type FakeBridge } from "../test/fake-bridge";
import { iva, lev } from "../test/people";
import { channel, flush, message, MORNING, page, roomsRun, type RoomsRun } from "../test/rooms";
import { installVisibility } from "../test/visibility";
import type { InboxLink } from "./channel-chat-store";
import { ChannelChat } from "./ChannelChat";
import type { Channel, ChannelPage, RoomsRequest } from "./rooms-records";

installVisibility();

let bridge: FakeBridge;
let run: RoomsRun;
// What the server holds per channel, and what each send answers.
let history: ChannelPage;
let sendAnswer: (text: string) => ChannelPage;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(MORNING + 60 * 60_000);
  bridge = installFakeBridge();
  history = page([1, 2]);
  sendAnswer = (text) => ({ messages: [...history.messages, { ...message(3, iva, 60), text }], more: false });
  bridge.handle("rooms", ({ input }) => {
    if (input.action === "history") return history;
    if (input.action === "send") return sendAnswer(input.text);
    throw "internal";
  });
  run = roomsRun();
  run.session.start();
});

afterEach(() => {
  run.end();
  vi.useRealTimers();
});

const general = channel("channel-1", { name: "общий" });

interface Shown {
  channel?: Channel;
  owner?: boolean;
  inbox?: InboxLink;
}

async function show(options: Shown = {}) {
  const onSent = vi.fn();
  const element = (next: Shown) => (
    <ChannelChat
      key={(next.channel ?? general).id}
      model={run.store}
      channel={next.channel ?? general}
      owner={next.owner ?? false}
      me={iva}
      onSent={onSent}
      inbox={next.inbox}
    />
  );
  const view = render(element(options));
  await act(flush);
  return { ...view, onSent, again: async (next: Shown) => (view.rerender(element(next)), await act(flush)) };
}

const box = () => screen.getByLabelText<HTMLTextAreaElement>("Сообщение в канал");
const sendButton = () => screen.getByRole<HTMLButtonElement>("button", { name: "Отправить в канал" });
const hint = () => document.querySelector(".compose-hint")?.textContent ?? "";
const texts = () => [...document.querySelectorAll(".channel-message p")].map((one) => one.textContent);
type SendInput = Extract<RoomsRequest, { action: "send" }>;
const sends = () =>
  bridge
    .callsOf("rooms")
    .map((call) => call.input)
    .filter((input): input is SendInput => input.action === "send");

async function typeAndSend(text: string) {
  fireEvent.change(box(), { target: { value: text } });
  fireEvent.keyDown(box(), { key: "Enter" });
  await act(flush);
}

describe("ChannelChat sending", () => {
  it("reuses the nonce for the same text after a failure, draws a new one for a new text", async () => {
    sendAnswer = () => {
      throw "slowmode";
    };
    await show();
    await typeAndSend("  привет  ");
    expect(screen.getByRole("alert").textContent).toBe(
      "Слишком быстро. Дождись конца паузы и попробуй снова.",
    );
    expect(box().value).toBe("  привет  ");
    await typeAndSend("привет");
    await typeAndSend("привет!");
    const [first, second, third] = sends() as [SendInput, SendInput, SendInput];
    expect(first).toMatchObject({ channel_id: "channel-1", text: "привет" });
    expect(second.nonce).toBe(first.nonce);
    expect(third.nonce).not.toBe(first.nonce);
    expect(run.store.retries.get("channel-1")).toEqual({ text: "привет!", nonce: third.nonce });

    fireEvent.change(box(), { target: { value: "привет!!" } });
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("sends on Enter only: Shift+Enter and Enter while composing do not", async () => {
    await show();
    fireEvent.change(box(), { target: { value: "строка" } });
    fireEvent.keyDown(box(), { key: "Enter", shiftKey: true });
    fireEvent.keyDown(box(), { key: "Enter", isComposing: true });
    await act(flush);
    expect(sends()).toEqual([]);
  });

  it("lets a send outlive its chat: a chat opened again waits for it and it settles once", async () => {
    const { again, onSent } = await show();
    const held = bridge.hold("rooms");
    await typeAndSend("уходя");
    await held.called;
    expect(box().readOnly).toBe(true);

    await again({ channel: channel("channel-2") });
    expect(box().readOnly).toBe(false);
    expect(box().value).toBe("");
    await again({});
    expect(box().readOnly).toBe(true);
    expect(box().value).toBe("уходя");
    expect(sendButton().disabled).toBe(true);

    held.resolve(sendAnswer("уходя"));
    await act(flush);
    expect(texts()).toEqual(["сообщение 1", "сообщение 2", "уходя"]);
    expect(box()).toMatchObject({ value: "", readOnly: false });
    expect(onSent).toHaveBeenCalledTimes(1);
    expect([run.store.pending.size, run.store.drafts.size, run.store.retries.size]).toEqual([0, 0, 0]);
  });

  it("keeps a channel's draft while another channel is shown", async () => {
    const { again } = await show();
    fireEvent.change(box(), { target: { value: "на потом" } });
    await again({ channel: channel("channel-2") });
    expect(box().value).toBe("");
    await again({});
    expect(box().value).toBe("на потом");
  });
});

describe("ChannelChat slow mode", () => {
  const slow = channel("channel-1", { slowmode: 30 });

  it("counts down from the newest own message and allows sending once the pause is over", async () => {
    history = { messages: [message(1, iva, 60), message(2, lev, 60)], more: false };
    vi.setSystemTime(MORNING + 60 * 60_000 + 10_400);
    await show({ channel: slow });
    fireEvent.change(box(), { target: { value: "ещё" } });
    expect(hint()).toBe("Отправить через 20 с");
    expect(sendButton().disabled).toBe(true);
    fireEvent.keyDown(box(), { key: "Enter" });
    await act(async () => {
      vi.advanceTimersByTime(10_000);
      await flush();
    });
    expect(hint()).toBe("Отправить через 10 с");
    await act(async () => {
      vi.advanceTimersByTime(10_000);
      await flush();
    });
    expect(hint()).toBe("Пауза между сообщениями · 30 с");
    expect(sendButton().disabled).toBe(false);
    expect(sends()).toEqual([]);
  });

  it.each([
    { name: "the owner", owner: true, slowmode: 30, own: 60, hint: "Пауза между сообщениями · 30 с" },
    { name: "a slow mode of 0", owner: false, slowmode: 0, own: 60, hint: "" },
    {
      name: "an own message older than the pause",
      owner: false,
      slowmode: 30,
      own: 59,
      hint: "Пауза между сообщениями · 30 с",
    },
    {
      name: "no own message loaded",
      owner: false,
      slowmode: 30,
      own: null,
      hint: "Пауза между сообщениями · 30 с",
    },
  ])("never holds back $name", async (one) => {
    history = {
      messages: one.own === null ? [message(1, lev, 60)] : [message(1, iva, one.own)],
      more: false,
    };
    await show({ channel: channel("channel-1", { slowmode: one.slowmode }), owner: one.owner });
    fireEvent.change(box(), { target: { value: "сразу" } });
    expect(hint()).toBe(one.hint);
    expect(sendButton().disabled).toBe(false);
  });
});

describe("ChannelChat rules and layout", () => {
  it("shows a member of a read-only channel no text box, and the owner a hint", async () => {
    history = page([]);
    const readOnly = channel("channel-1", { name: "объявления", read_only: true });
    const { again } = await show({ channel: readOnly });
    expect(screen.queryByLabelText("Сообщение в канал")).toBeNull();
    expect(document.querySelector(".room-compose")?.textContent?.trim()).toBe(
      "Только чтение · писать может владелец",
    );
    expect(document.querySelector(".room-empty")?.textContent).toBe(
      "# объявленияЗдесь будут сообщения владельца.",
    );
    expect(document.querySelector<HTMLImageElement>(".room-empty img")?.getAttribute("src")).toBe(
      "/art/player-3.svg",
    );

    await again({ channel: { ...readOnly, id: "channel-2" }, owner: true });
    expect(hint()).toBe("Только чтение для участников");
    expect(document.querySelector(".room-empty")?.textContent).toBe(
      "# объявленияЭто начало чата. Напиши первым!",
    );
  });

  it("counts the characters from 1801 on", async () => {
    await show();
    fireEvent.change(box(), { target: { value: "я".repeat(1800) } });
    expect(hint()).toBe("");
    fireEvent.change(box(), { target: { value: "я".repeat(1801) } });
    expect(hint()).toBe("1801/2000");
    expect(box().maxLength).toBe(2000);
  });

  it("groups one author's messages within 3 minutes of one day and marks the days", async () => {
    const nextDay = (id: number) => message(id, lev, 24 * 60 + id);
    history = {
      messages: [message(1, lev, 0), message(2, lev, 2), message(3, lev, 6), message(4, iva, 6), nextDay(5)],
      more: false,
    };
    await show();
    const rows = [...document.querySelectorAll(".room-day, .channel-message")].map((row) =>
      row.classList.contains("room-day") ? row.textContent : row.className,
    );
    expect(rows).toEqual([
      "12 мая 2026 г.",
      "channel-message",
      "channel-message continued",
      "channel-message",
      "channel-message mine-msg",
      "13 мая 2026 г.",
      "channel-message",
    ]);
    expect(document.querySelectorAll(".channel-message header")).toHaveLength(3);
    expect(screen.getAllByTitle("@lev_2")).toHaveLength(3);
  });

  it("shows a failed load with a retry that asks for the same older page", async () => {
    history = page([5, 6], true);
    await show();
    bridge.fail("rooms", "room_unavailable");
    fireEvent.click(screen.getByRole("button", { name: "Загрузить предыдущие" }));
    await act(flush);
    expect(screen.getByRole("alert").textContent).toContain(
      "Нет доступа к комнате или каналу. Обнови список.",
    );
    bridge.answer("rooms", page([3, 4], false));
    fireEvent.click(screen.getByRole("button", { name: "Повторить" }));
    await act(flush);
    const asked = bridge.callsOf("rooms").map((call) => call.input);
    expect(asked.slice(-2)).toEqual([
      { action: "history", channel_id: "channel-1", before: 5 },
      { action: "history", channel_id: "channel-1", before: 5 },
    ]);
    expect(texts()).toEqual(["сообщение 3", "сообщение 4", "сообщение 5", "сообщение 6"]);
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.queryByRole("button", { name: "Загрузить предыдущие" })).toBeNull();
  });

  it("polls every 2.6 s on its own, but not while inside an inert part of the page", async () => {
    await show();
    const polls = () => bridge.callsOf("rooms").length;
    expect(polls()).toBe(1);
    await act(async () => {
      vi.advanceTimersByTime(2_600);
      await flush();
    });
    expect(polls()).toBe(2);
    document.querySelector(".channel-chat")?.parentElement?.setAttribute("inert", "");
    await act(async () => {
      vi.advanceTimersByTime(2_600 * 3);
      await flush();
    });
    expect(polls()).toBe(2);
  });
});

describe("ChannelChat over an inbox", () => {
  it("shows the inbox's pages without polling, and a new page never takes the focus", async () => {
    const inbox = (next: ChannelPage | null): InboxLink => ({
      page: next,
      error: "",
      retry: vi.fn(),
      receive: vi.fn(),
    });
    const { again } = await show({ inbox: inbox(page([1, 2])) });
    expect(bridge.callsOf("rooms")).toEqual([]);
    expect(texts()).toEqual(["сообщение 1", "сообщение 2"]);
    expect(document.activeElement).toBe(box());

    const elsewhere = document.body.appendChild(document.createElement("button"));
    elsewhere.focus();
    await again({ inbox: inbox(page([1, 2, 3])) });
    expect(texts()).toEqual(["сообщение 1", "сообщение 2", "сообщение 3"]);
    expect(document.activeElement).toBe(elsewhere);
    elsewhere.remove();
  });

  it("hands a send's page to the inbox and retries through it", async () => {
    const link: InboxLink = {
      page: page([1, 2]),
      error: "Нет связи с сервером. Проверь подключение и повтори попытку.",
      retry: vi.fn(),
      receive: vi.fn(),
    };
    await show({ inbox: link });
    fireEvent.click(screen.getByRole("button", { name: "Повторить" }));
    expect(link.retry).toHaveBeenCalledTimes(1);
    await typeAndSend("привет");
    expect(link.receive).toHaveBeenCalledWith(sendAnswer("привет"));
  });
});
