import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { lev, mira, oleg } from "../test/people";
import { installFakeBridge, type FakeBridge } from "../test/fake-bridge";
import { RECENT_SHOWN_MS, RECENT_UNSHOWN_MS } from "./chat-store";
import { chatStoreRun, type ChatStoreRun } from "../test/chat-store";

const OFFLINE = "Нет связи с сервером. Проверь подключение и повтори попытку.";
const UNAVAILABLE = "Диалог или сообщение больше недоступны.";

let visibility: DocumentVisibilityState = "visible";

beforeEach(() => {
  visibility = "visible";
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => visibility });
  vi.useFakeTimers();
});

// A store left running would answer the next test's focus events.
const started: ChatStoreRun[] = [];

afterEach(() => {
  for (const run of started.splice(0)) run.end();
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
  const run = chatStoreRun([lev, mira]);
  started.push(run);
  const { store, session, onExpired } = run;
  store.setVisible(options.shown ?? true);
  run.start();
  const polls = () => bridge.callsOf("chat_recent").length;
  return {
    bridge,
    store,
    session,
    onExpired,
    polls,
    end: run.end,
    start: run.start,
    list: () => store.getSnapshot(),
  };
}

describe("ChatStore polling", () => {
  it("polls at once, every 4 s while shown and every 22 s while not; a change polls at once", async () => {
    const { store, polls, end } = startStore({ shown: false });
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
    end();
  });

  it("folds refreshes asked for during a poll into one poll after it", async () => {
    const bridge = installFakeBridge();
    const first = bridge.hold("chat_recent");
    bridge.answer("chat_recent", []);
    const { store, polls, end } = startStore({ bridge });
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
    end();
  });

  it("skips a timed poll while one is out, and polls on focus and visibility once it is back", async () => {
    const bridge = installFakeBridge();
    const first = bridge.hold("chat_recent");
    bridge.answer("chat_recent", []);
    const { polls, end } = startStore({ bridge });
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
    end();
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
    const { bridge, store, list, end } = startStore();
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
    end();
  });

  it("hands an unauthorized poll to the session flow once and polls no more", async () => {
    const bridge = installFakeBridge();
    bridge.fail("chat_recent", "unauthorized");
    const { store, session, onExpired, polls, list } = startStore({ bridge });
    await flush();
    expect(onExpired).toHaveBeenCalledTimes(1);
    expect(list().error).toBe("");
    session.expireOn("unauthorized");
    store.refresh();
    await advance(3 * RECENT_SHOWN_MS);
    expect(polls()).toBe(1);
    expect(onExpired).toHaveBeenCalledTimes(1);
  });

  // The roster or a friend action may be the one to hear it; an expired session polls nothing.
  it("polls no more once another store's answer expired the session", async () => {
    const { session, onExpired, polls } = startStore();
    await flush();
    expect(session.expireOn("unauthorized")).toBe(true);
    window.dispatchEvent(new Event("focus"));
    await advance(3 * RECENT_SHOWN_MS);
    expect(polls()).toBe(1);
    expect(onExpired).toHaveBeenCalledTimes(1);
  });

  it("changes nothing with an answer that arrives after it was disposed, and polls no more", async () => {
    const bridge = installFakeBridge();
    const held = bridge.hold("chat_recent");
    const { session, end, onExpired, polls, list } = startStore({ bridge });
    await held.called;
    const before = list();
    end();
    held.resolve([{ peer: lev.id, preview: "поздно", sent_at: 9 }]);
    await advance(3 * RECENT_UNSHOWN_MS);
    expect(list()).toBe(before);
    expect(polls()).toBe(1);
    session.expireOn("unauthorized");
    expect(onExpired).not.toHaveBeenCalled();
  });

  it("started again after a dispose, waits for the poll still out and then polls afresh", async () => {
    const bridge = installFakeBridge();
    const held = bridge.hold("chat_recent");
    bridge.answer("chat_recent", [{ peer: lev.id, preview: "свежее", sent_at: 9 }]);
    const { start, end, polls, list } = startStore({ bridge });
    await held.called;
    end();
    start();
    expect(polls()).toBe(1);
    held.resolve([{ peer: mira.id, preview: "устарело", sent_at: 1 }]);
    await flush();
    expect(polls()).toBe(2);
    expect(list().rows[0]!.preview).toBe("свежее");
    end();
  });
});

describe("ChatStore drafts", () => {
  it("drops the drafts of former friends once the friends list is ready", () => {
    installFakeBridge().answer("chat_recent", []);
    const run = chatStoreRun([], false);
    started.push(run);
    const { store, setFriends } = run;
    store.drafts.put(lev.id, { text: "привет", file: null, reply: null });
    store.drafts.put(oleg.id, { text: "пока", file: null, reply: null });
    run.start();
    setFriends([lev], false);
    expect([...store.drafts.getSnapshot().keys()]).toEqual([lev.id, oleg.id]);
    setFriends([lev, mira], true);
    expect([...store.drafts.getSnapshot().keys()]).toEqual([lev.id]);
  });
});
