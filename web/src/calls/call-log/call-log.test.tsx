import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { installFakeClipboard, removeClipboard } from "../../test/fake-clipboard";
import { CALL_LOG_KEY, CallLog, callLogLimit, parseCallLog, type CallLogEntry } from "./call-log";
import { callLogText } from "./call-log-text";
import { CallLogView } from "./CallLogView";

const entries = (count: number, from = 0): CallLogEntry[] =>
  Array.from({ length: count }, (_, i) => ({ at: 1_700_000_000_000 + from + i, event: "ring" as const }));

// A storage that holds one text, and can be told to refuse reads or writes.
function memoryStorage(text: string | null = null, refuse: { read?: boolean; write?: boolean } = {}) {
  let held = text;
  const storage = {
    getItem: vi.fn((key: string) => {
      if (refuse.read) throw new DOMException("denied", "SecurityError");
      return key === CALL_LOG_KEY ? held : null;
    }),
    setItem: vi.fn((key: string, value: string) => {
      if (refuse.write) throw new DOMException("full", "QuotaExceededError");
      if (key === CALL_LOG_KEY) held = value;
    }),
  };
  return { storage: () => storage as unknown as Storage, stored: () => held };
}

describe("loading the stored log", () => {
  const good = { at: 5, event: "accepted" };
  it.each<[string, string | null, CallLogEntry[]]>([
    ["nothing stored", null, []],
    ["broken JSON", "[{", []],
    ["an object instead of a list", JSON.stringify({ 0: good }), []],
    [
      "entries with a text time, a null time, an unknown event or no object",
      JSON.stringify([
        { at: "5", event: "ring" },
        { at: null, event: "ring" },
        { at: 6, event: "dial" },
        7,
        good,
      ]),
      [{ at: 5, event: "accepted" }],
    ],
    [
      "an event that is only a prototype's key",
      JSON.stringify([
        { at: 1, event: "toString" },
        { at: 2, event: "__proto__" },
        { at: 3, event: "hasOwnProperty" },
      ]),
      [],
    ],
    ["150 good entries, of which the last 100 stay", JSON.stringify(entries(150)), entries(100, 50)],
  ])("%s", (_name, text, expected) => {
    expect(parseCallLog(text)).toEqual(expected);
    expect(new CallLog(memoryStorage(text).storage).getSnapshot()).toEqual(expected);
  });

  it("starts empty when the storage cannot be read", () => {
    expect(
      new CallLog(memoryStorage(JSON.stringify(entries(3)), { read: true }).storage).getSnapshot(),
    ).toEqual([]);
  });
});

describe("writing events", () => {
  it("drops the oldest with the 101st event, in memory and in storage", () => {
    vi.useFakeTimers({ now: 1_800_000_000_000 });
    try {
      const { storage, stored } = memoryStorage(JSON.stringify(entries(callLogLimit)));
      const log = new CallLog(storage);
      const heard = vi.fn();
      log.subscribe(heard);
      log.log("ended");
      const expected = [...entries(99, 1), { at: 1_800_000_000_000, event: "ended" }];
      expect(log.getSnapshot()).toEqual(expected);
      expect(JSON.parse(stored()!)).toEqual(expected);
      expect(heard).toHaveBeenCalledTimes(1);
    } finally {
      vi.useRealTimers();
    }
  });

  it("keeps the log in memory when the storage refuses the write", () => {
    const log = new CallLog(memoryStorage(null, { write: true }).storage);
    log.log("ring");
    log.log("accepted");
    expect(log.getSnapshot().map((entry) => entry.event)).toEqual(["ring", "accepted"]);
  });
});

describe("CallLogView", () => {
  afterEach(removeClipboard);

  const twoEvents: CallLogEntry[] = [
    { at: new Date(2025, 2, 4, 9, 5, 7).getTime(), event: "ring" },
    { at: new Date(2025, 11, 31, 23, 59, 0).getTime(), event: "relay" },
  ];

  it("shows one line per event, oldest first, in the ru-RU date and time", () => {
    expect(callLogText(twoEvents)).toBe(
      "04.03.2025, 09:05:07  Исходящий вызов\n31.12.2025, 23:59:00  Медиамаршрут через TURN",
    );
  });

  it("copies the text, says so, and clears the log", async () => {
    const clipboard = installFakeClipboard();
    const log = new CallLog(memoryStorage(JSON.stringify(twoEvents)).storage);
    render(<CallLogView expanded log={log} />);
    const field = screen.getByRole("textbox", { name: "События звонков" }) as HTMLTextAreaElement;
    expect(field.value).toBe(callLogText(twoEvents));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Скопировать" })));
    expect(clipboard.text).toBe(callLogText(twoEvents));
    expect(screen.getByRole("status").textContent).toBe("Скопировано");
    fireEvent.click(screen.getByRole("button", { name: "Очистить" }));
    expect(log.getSnapshot()).toEqual([]);
    expect(screen.getByText("Пока нет событий звонков.")).toBeTruthy();
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("asks to copy by hand when the clipboard refuses, and keeps the log", async () => {
    const clipboard = installFakeClipboard();
    clipboard.refuse = true;
    const log = new CallLog(memoryStorage(JSON.stringify(twoEvents)).storage);
    render(<CallLogView log={log} />);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Скопировать" })));
    expect(screen.getByRole("status").textContent).toBe("Выдели записи в поле и скопируй их.");
    expect(log.getSnapshot()).toEqual(twoEvents);
  });

  it("follows events written while it is shown", () => {
    const log = new CallLog(memoryStorage().storage);
    render(<CallLogView log={log} />);
    act(() => log.log("incoming"));
    expect((screen.getByRole("textbox") as HTMLTextAreaElement).value).toMatch(/ {2}Входящий вызов$/);
  });
});
