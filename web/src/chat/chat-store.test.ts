import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { lev, mira, oleg } from "../test/people";
import { installFakeBridge, type FakeBridge } from "../test/fake-bridge";
import { RECENT_SHOWN_MS, RECENT_UNSHOWN_MS, ChatStore } from "./chat-store";

const OFFLINE = "Нет связи с сервером. Проверь подключение и повтори попытку.";
const UNAVAILABLE = "Диалог или сообщение больше недоступны.";

let visibility: DocumentVisibilityState = "visible";

beforeEach(() => {
  visibility = "visible";
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => visibility });
  vi.useFakeTimers();
});

// A store left running would answer the next test's focus events.
const started: ChatStore[] = [];

afterEach(() => {
  for (const store of started.splice(0)) store.dispose();
  vi.useRealTimers();
});

const flush = async () => {
  for (let i = 0; i < 40; i++) await Promise.resolve();
};

// Lets each answer arrive before the next timer fires.
async function advance(ms: number, steps = 1) {
  for (let i = 0; i < steps; i++) {
    vi.advanceTimersByTime(ms / steps);
    await flush();
  }
}

function startStore(options: { shown?: boolean; bridge?: FakeBridge } = {}) {
  const bridge = options.bridge ?? installFakeBridge();
  if (!options.bridge) bridge.answer("chat_recent", [{ peer: mira.id, preview: "привет", sent_at: 5 }]);
  const onExpired = vi.fn();
  const store = new ChatStore();
  started.push(store);
  store.setOnExpired(onExpired);
  store.setFriends([lev, mira], true);
  store.setVisible(options.shown ?? true);
  store.start();
  const polls = () => bridge.callsOf("chat_recent").length;
  return { bridge, store, onExpired, polls, list: () => store.list.getSnapshot() };
}

describe("ChatStore polling", () => {
  it("polls at once, every 4 s while shown and every 22 s while not; a change polls at once", async () => {
    const { store, polls } = startStore({ shown: false });
    await flush();
    expect(polls()).toBe(1);
    await advance(RECENT_UNSHOWN_MS - 1);
    expect(polls()).toBe(1);
    await advance(1);
    expect(polls()).toBe(2);

    store.setVisible(true);
    await flush();
    expect(polls()).toBe(3);
    await advance(RECENT_SHOWN_MS);
    expect(polls()).toBe(4);
    await advance(3 * RECENT_SHOWN_MS, 3);
    expect(polls()).toBe(7);
    store.dispose();
  });

  it("folds refreshes asked for during a poll into one poll after it", async () => {
    const bridge = installFakeBridge();
    const first = bridge.hold("chat_recent");
    bridge.answer("chat_recent", []);
    const { store, polls } = startStore({ bridge });
    await first.called;
    store.refresh();
    store.refresh();
    window.dispatchEvent(new Event("focus"));
    store.refresh();
    expect(polls()).toBe(1);
    first.resolve([]);
    await flush();
    expect(polls()).toBe(2);
    await flush();
    expect(polls()).toBe(2);
    store.dispose();
  });

  it("skips a timed poll while one is out, and polls on focus and visibility once it is back", async () => {
    const bridge = installFakeBridge();
    const first = bridge.hold("chat_recent");
    bridge.answer("chat_recent", []);
    const { store, polls } = startStore({ bridge });
    await advance(2 * RECENT_SHOWN_MS);
    expect(polls()).toBe(1);
    first.resolve([]);
    await flush();
    expect(polls()).toBe(1);

    visibility = "hidden";
    document.dispatchEvent(new Event("visibilitychange"));
    await advance(RECENT_SHOWN_MS);
    expect(polls()).toBe(1);
    visibility = "visible";
    document.dispatchEvent(new Event("visibilitychange"));
    await flush();
    expect(polls()).toBe(2);
    window.dispatchEvent(new Event("focus"));
    await flush();
    expect(polls()).toBe(3);
    store.dispose();
  });
});

describe("ChatStore answers", () => {
  it.each([
    {
      name: "an object instead of a list",
      script: (b: FakeBridge) => b.answer("chat_recent", { peer: lev.id }),
      text: OFFLINE,
    },
    { name: "null", script: (b: FakeBridge) => b.answer("chat_recent", null), text: OFFLINE },
    {
      name: "a failure",
      script: (b: FakeBridge) => b.fail("chat_recent", "chat_unavailable"),
      text: UNAVAILABLE,
    },
  ])("keeps the rows and shows a text for $name; the next good poll clears it", async ({ script, text }) => {
    const { bridge, store, list } = startStore();
    await flush();
    const rows = list().rows;
    expect(rows.map((row) => row.preview)).toEqual(["привет", "@lev_2"]);
    script(bridge);
    store.refresh();
    await flush();
    expect(list().rows).toBe(rows);
    expect(list().error).toBe(text);
    bridge.answer("chat_recent", []);
    store.refresh();
    await flush();
    expect(list().error).toBe("");
    expect(list().rows.map((row) => row.preview)).toEqual(["@lev_2", "@mira"]);
    store.dispose();
  });

  it("hands an unauthorized poll to the session flow once and polls no more", async () => {
    const bridge = installFakeBridge();
    bridge.fail("chat_recent", "unauthorized");
    const { store, onExpired, polls, list } = startStore({ bridge });
    await flush();
    expect(onExpired).toHaveBeenCalledTimes(1);
    expect(list().error).toBe("");
    store.expire();
    store.refresh();
    await advance(3 * RECENT_SHOWN_MS);
    expect(polls()).toBe(1);
    expect(onExpired).toHaveBeenCalledTimes(1);
  });

  it("changes nothing with an answer that arrives after it was disposed, and polls no more", async () => {
    const bridge = installFakeBridge();
    const held = bridge.hold("chat_recent");
    const { store, onExpired, polls, list } = startStore({ bridge });
    await held.called;
    const before = list();
    store.dispose();
    held.resolve([{ peer: lev.id, preview: "поздно", sent_at: 9 }]);
    await advance(3 * RECENT_UNSHOWN_MS);
    expect(list()).toBe(before);
    expect(polls()).toBe(1);
    store.expire();
    expect(onExpired).not.toHaveBeenCalled();
  });

  it("started again after a dispose, waits for the poll still out and then polls afresh", async () => {
    const bridge = installFakeBridge();
    const held = bridge.hold("chat_recent");
    bridge.answer("chat_recent", [{ peer: lev.id, preview: "свежее", sent_at: 9 }]);
    const { store, polls, list } = startStore({ bridge });
    await held.called;
    store.dispose();
    store.start();
    expect(polls()).toBe(1);
    held.resolve([{ peer: mira.id, preview: "устарело", sent_at: 1 }]);
    await flush();
    expect(polls()).toBe(2);
    expect(list().rows[0]!.preview).toBe("свежее");
    store.dispose();
  });
});

describe("ChatStore drafts", () => {
  it("drops the drafts of former friends once the friends list is ready", () => {
    const store = new ChatStore();
    store.drafts.put(lev.id, { text: "привет", reply: null });
    store.drafts.put(oleg.id, { text: "пока", reply: null });
    store.setFriends([lev], false);
    expect([...store.drafts.getSnapshot().keys()]).toEqual([lev.id, oleg.id]);
    store.setFriends([lev, mira], true);
    expect([...store.drafts.getSnapshot().keys()]).toEqual([lev.id]);
  });
});
