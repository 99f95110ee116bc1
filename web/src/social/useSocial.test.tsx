import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { CommandName } from "../core/commands";
import { installFakeBridge, type FakeBridge } from "../test/fake-bridge";
import { iva, lev, mira, oleg, roster, scriptPolls, settle, tanya } from "../test/people";
import type { User } from "../widgets/user";
import type { FriendAction, Friends, SearchResult } from "./social-records";
import { POLL_MS, PRESENCE_MS, useSocial, type Social } from "./useSocial";

const TEXTS = {
  offline: "Нет связи с сервером. Проверь подключение и повтори попытку.",
  internal: "Не удалось выполнить запрос. Попробуй ещё раз.",
  conflict: "Заявка уже изменилась. Проверь список друзей.",
  notFound: "Игрок с таким ником не найден.",
  invalidTarget: "Нельзя отправить заявку этому игроку.",
  invalidNickname: "В нике нужно от 3 до 24 латинских букв, цифр или знаков _.",
  nicknameTaken: "Этот ник уже занят. Выбери другой.",
  wait: "Дождись завершения запроса.",
};

let visibility: DocumentVisibilityState = "visible";

beforeEach(() => {
  visibility = "visible";
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => visibility });
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

function setVisibility(next: DocumentVisibilityState) {
  visibility = next;
  act(() => void document.dispatchEvent(new Event("visibilitychange")));
}

const polls = (bridge: FakeBridge) => bridge.callsOf("get_friends").length;

async function startStore(options: { me?: User; people?: Friends; poll?: boolean } = {}) {
  const bridge = installFakeBridge();
  if (options.poll !== false) scriptPolls(bridge, options.me, options.people);
  const onExpired = vi.fn();
  const hook = renderHook(() => useSocial({ ...iva, status: "busy" }, onExpired));
  await settle();
  return { bridge, onExpired, store: () => hook.result.current, unmount: hook.unmount };
}

describe("useSocial start", () => {
  it("shows the signed-in user as online with empty lists until the first poll answers", async () => {
    const bridge = installFakeBridge();
    const profile = bridge.hold("get_profile");
    bridge.answer("get_friends", roster());
    const { result } = renderHook(() => useSocial({ ...iva, status: "busy" }, vi.fn()));
    await profile.called;
    expect(result.current.me).toEqual({ ...iva, status: "online" });
    expect(result.current.people).toEqual({ friends: [], incoming: [], outgoing: [] });
    expect(result.current.ready).toBe(false);
    expect(result.current.presence.size).toBe(0);

    await act(async () => profile.resolve({ ...iva, display_name: "Ива К." }));
    await settle();
    expect(result.current.ready).toBe(true);
    expect(result.current.me.display_name).toBe("Ива К.");
    expect(result.current.people).toEqual(roster());
  });

  it("asks for profile and roster together, with no arguments", async () => {
    const { bridge } = await startStore();
    expect(bridge.calls.map((call) => call.command)).toEqual(["get_profile", "get_friends"]);
    expect(bridge.callsOf("get_friends")).toEqual([{}]);
  });
});

describe("useSocial poll schedule", () => {
  it("polls every 15 s and on focus, online and visibility changes", async () => {
    const { bridge } = await startStore();
    expect(polls(bridge)).toBe(1);
    await act(async () => vi.advanceTimersByTime(POLL_MS - 1));
    expect(polls(bridge)).toBe(1);
    await act(async () => vi.advanceTimersByTime(1));
    await settle();
    expect(polls(bridge)).toBe(2);
    for (const [target, event] of [
      [window, "focus"],
      [window, "online"],
      [document, "visibilitychange"],
    ] as const) {
      act(() => void target.dispatchEvent(new Event(event)));
      await settle();
    }
    expect(polls(bridge)).toBe(5);
  });

  it("skips every poll while the window is hidden", async () => {
    const { bridge } = await startStore();
    setVisibility("hidden");
    act(() => void window.dispatchEvent(new Event("focus")));
    act(() => void window.dispatchEvent(new Event("online")));
    await act(async () => vi.advanceTimersByTime(3 * POLL_MS));
    await settle();
    expect(polls(bridge)).toBe(1);
    setVisibility("visible");
    await settle();
    expect(polls(bridge)).toBe(2);
  });

  it("keeps one poll in flight at a time", async () => {
    const { bridge, store } = await startStore();
    const held = bridge.hold("get_friends");
    act(() => store().refresh());
    await held.called;
    act(() => store().refresh());
    act(() => void window.dispatchEvent(new Event("focus")));
    expect(polls(bridge)).toBe(2);
    await act(async () => held.resolve(roster()));
    await settle();
    act(() => store().refresh());
    expect(polls(bridge)).toBe(3);
  });

  // A poll asked for while a dropped one is out is owed: it runs by itself once that one has settled, so the
  // refresh at the end is the next one after it.
  it.each<[string, (bridge: FakeBridge, store: Social) => Promise<unknown>, number]>([
    [
      "a profile that fails at once",
      async (bridge, store) => {
        bridge.fail("get_profile", "offline");
        act(() => store.refresh());
      },
      3,
    ],
    [
      "a poll dropped by a friend action",
      async (bridge, store) => {
        act(() => store.refresh());
        bridge.answer("friend_action", null);
        await act(async () => void (await store.act("accept", oleg)));
      },
      4,
    ],
  ])("starts no roster call while the last one runs, after %s", async (_name, start, after) => {
    const { bridge, store } = await startStore();
    const held = bridge.hold("get_friends");
    await start(bridge, store());
    await held.called;
    await settle();
    act(() => store().refresh());
    act(() => void window.dispatchEvent(new Event("focus")));
    await settle();
    expect(polls(bridge)).toBe(2);

    scriptPolls(bridge);
    await act(async () => held.resolve(roster()));
    await settle();
    act(() => store().refresh());
    await settle();
    expect(polls(bridge)).toBe(after);
  });

  it("stops polling when the store ends", async () => {
    const { bridge, unmount } = await startStore();
    unmount();
    await act(async () => vi.advanceTimersByTime(2 * POLL_MS));
    act(() => void window.dispatchEvent(new Event("focus")));
    expect(polls(bridge)).toBe(1);
  });
});

describe("useSocial poll failures", () => {
  it("keeps the last roster and shows the failure; a good poll clears it", async () => {
    const { bridge, store } = await startStore();
    bridge.fail("get_profile", "offline");
    act(() => store().refresh());
    await settle();
    expect(store().syncError).toBe(TEXTS.offline);
    expect(store().people).toEqual(roster());
    expect(store().ready).toBe(true);
    expect(store().presence.size).toBe(0);

    scriptPolls(bridge);
    act(() => store().refresh());
    await settle();
    expect(store().syncError).toBe("");
    expect(store().presence.size).toBe(2);
  });

  it.each([
    ["a server code the table lacks", "teapot", TEXTS.internal],
    ["a shell refusal text", "command get_friends not allowed", TEXTS.internal],
  ])("shows the internal text for %s", async (_name, code, text) => {
    const bridge = installFakeBridge();
    bridge.answer("get_profile", iva);
    bridge.fail("get_friends", code);
    const { result } = renderHook(() => useSocial(iva, vi.fn()));
    await settle();
    expect(result.current.syncError).toBe(text);
    expect(result.current.ready).toBe(false);
  });

  it("shows the offline text at once on the browser's offline event and drops the poll in flight", async () => {
    const { bridge, store } = await startStore();
    const held = bridge.hold("get_friends");
    act(() => store().refresh());
    await held.called;
    act(() => void window.dispatchEvent(new Event("offline")));
    expect(store().syncError).toBe(TEXTS.offline);
    expect(store().presence.size).toBe(0);

    await act(async () => held.resolve(roster({ friends: [] })));
    await settle();
    expect(store().people.friends).toEqual([lev, mira]);
    expect(store().syncError).toBe(TEXTS.offline);

    act(() => void window.dispatchEvent(new Event("online")));
    await settle();
    expect(store().syncError).toBe("");
    expect(store().presence.size).toBe(2);
  });
});

describe("useSocial presence", () => {
  it("holds the user's own status and the online friends' statuses, nobody else", async () => {
    const { store } = await startStore({ people: roster({ online_ids: [lev.id, oleg.id, "no-such-id"] }) });
    expect([...store().presence]).toEqual([
      [iva.id, "busy"],
      [lev.id, "away"],
    ]);
  });

  it("empties 45 s after the last good poll and fills again when the window is shown", async () => {
    const { bridge, store } = await startStore();
    setVisibility("hidden");
    await act(async () => vi.advanceTimersByTime(PRESENCE_MS - 1));
    expect(store().presence.size).toBe(2);
    await act(async () => vi.advanceTimersByTime(1));
    expect(store().presence.size).toBe(0);
    expect(polls(bridge)).toBe(1);

    setVisibility("visible");
    await settle();
    expect(polls(bridge)).toBe(2);
    expect(store().presence.size).toBe(2);
  });

  it("empties on a visibility change once 45 s have passed, even when the timer ran late", async () => {
    const { store } = await startStore();
    setVisibility("hidden");
    // The clock moves without the timers firing, as for a window whose timers were held back.
    vi.setSystemTime(Date.now() + PRESENCE_MS);
    expect(store().presence.size).toBe(2);
    setVisibility("hidden");
    expect(store().presence.size).toBe(0);
  });
});

describe("useSocial friend actions", () => {
  const people = roster({ friends: [lev, mira], incoming: [oleg], outgoing: [tanya] });
  const stranger: User = { ...oleg, id: "a1f0c3e2-0000-4000-8000-0000000000ff", nickname: "new_one" };

  it.each<[FriendAction, User, string, Pick<Friends, "friends" | "incoming" | "outgoing">]>([
    [
      "request",
      stranger,
      "Заявка отправлена",
      { friends: [lev, mira], incoming: [oleg], outgoing: [stranger, tanya] },
    ],
    ["accept", oleg, "Теперь вы друзья", { friends: [oleg, lev, mira], incoming: [], outgoing: [tanya] }],
    ["decline", oleg, "Заявка отклонена", { friends: [lev, mira], incoming: [], outgoing: [tanya] }],
    ["cancel", tanya, "Заявка отменена", { friends: [lev, mira], incoming: [oleg], outgoing: [] }],
    ["remove", mira, "Игрок удалён из друзей", { friends: [lev], incoming: [oleg], outgoing: [tanya] }],
  ])("%s changes the lists at once and shows its toast", async (action, user, toast, lists) => {
    const { bridge, store } = await startStore({ people });
    const held = bridge.hold("get_friends");
    bridge.answer("friend_action", null);
    let result: boolean | undefined;
    await act(async () => {
      result = await store().act(action, user);
    });
    expect(result).toBe(true);
    expect(bridge.callsOf("friend_action")).toEqual([{ action, userId: user.id }]);
    expect(store().toast).toBe(toast);
    // The follow-up poll is under way; until it answers the local change shows.
    await held.called;
    expect(store()).toMatchObject({ people: { ...people, ...lists }, working: "", actionError: "" });
    act(() => vi.advanceTimersByTime(3000));
    expect(store().toast).toBe("");
  });

  it("marks the user being acted on and refuses a second mutation meanwhile", async () => {
    const { bridge, store } = await startStore();
    const held = bridge.hold("friend_action");
    let first: Promise<boolean> | undefined;
    act(() => void (first = store().act("accept", oleg)));
    await held.called;
    expect(store().working).toBe(oleg.id);
    let second: boolean | undefined;
    let saved: string | undefined;
    await act(async () => {
      second = await store().act("decline", oleg);
      saved = await store().save({ display_name: "Ива", nickname: "iva_k", avatar_id: 3, status: "busy" });
    });
    expect(second).toBe(false);
    expect(saved).toBe(TEXTS.wait);
    expect(bridge.callsOf("friend_action")).toHaveLength(1);
    expect(bridge.callsOf("update_profile")).toHaveLength(0);
    await act(async () => {
      held.resolve(null);
      await first;
    });
    expect(store().working).toBe("");
  });

  it.each([
    ["conflict", TEXTS.conflict, undefined],
    ["not_found", TEXTS.notFound, undefined],
    ["invalid_target", TEXTS.invalidTarget, "kept"],
  ] as const)(
    "failing with %s shows its text; the hit is cleared only for a changed request",
    async (code, text, hit) => {
      const { bridge, store } = await startStore();
      const found: SearchResult = { user: stranger, relation: "none" };
      bridge.answer("search_friend", found);
      await act(async () => store().search("new_one"));
      bridge.fail("friend_action", code);
      let result: boolean | undefined;
      await act(async () => {
        result = await store().act("request", stranger);
      });
      expect(result).toBe(false);
      expect(store().actionError).toBe(text);
      expect(store().match).toEqual(hit ? found : undefined);
      expect(store().people).toEqual(roster());
    },
  );

  it("shows the hit as a sent request before the follow-up poll answers", async () => {
    const { bridge, store } = await startStore();
    bridge.answer("search_friend", { user: stranger, relation: "none" });
    await act(async () => store().search("@New_One "));
    bridge.answer("friend_action", null);
    const held = bridge.hold("get_friends");
    await act(async () => void (await store().act("request", stranger)));
    await held.called;
    expect(store().match).toEqual({ user: stranger, relation: "outgoing" });
    expect(store().people.outgoing[0]).toEqual(stranger);
  });

  it("drops a poll answer that arrives after a mutation started, even one sent earlier", async () => {
    const { bridge, store } = await startStore();
    const stale = bridge.hold("get_friends");
    act(() => store().refresh());
    await stale.called;
    const action = bridge.hold("friend_action");
    act(() => void store().act("remove", mira));
    await action.called;
    await act(async () => stale.resolve(roster({ friends: [mira, lev, oleg] })));
    await settle();
    expect(store().people.friends).toEqual([lev, mira]);
    // Nor does a poll start while the action runs.
    act(() => store().refresh());
    expect(polls(bridge)).toBe(2);

    await act(async () => action.resolve(null));
    await settle();
    expect(polls(bridge)).toBe(3);
    expect(store().people.friends).toEqual([lev, mira]);
  });
});

describe("useSocial save", () => {
  const update = { display_name: "Ива", nickname: "iva_new", avatar_id: 5, status: "away" };

  it("replaces the own record with the server's answer and says so", async () => {
    const { bridge, store } = await startStore();
    const saved = { ...iva, ...update, display_name: "Ива (сервер)", status: "away" as const };
    bridge.answer("update_profile", saved);
    let result: string | undefined;
    await act(async () => {
      result = await store().save(update);
    });
    expect(result).toBe("");
    expect(bridge.callsOf("update_profile")).toEqual([{ input: update }]);
    expect(store().me).toEqual(saved);
    expect(store().toast).toBe("Профиль сохранён");
    expect(store().saving).toBe(false);
    // A save starts no poll of its own.
    expect(polls(bridge)).toBe(1);
  });

  it("gives the failure's text and keeps the record", async () => {
    const { bridge, store } = await startStore();
    bridge.fail("update_profile", "nickname_taken");
    let result: string | undefined;
    await act(async () => {
      result = await store().save(update);
    });
    expect(result).toBe(TEXTS.nicknameTaken);
    expect(store().me).toEqual(iva);
  });

  it("refuses before the first poll answered", async () => {
    const { bridge, store } = await startStore({ poll: false });
    let result: string | undefined;
    await act(async () => {
      result = await store().save(update);
    });
    expect(result).toBe(TEXTS.wait);
    expect(bridge.callsOf("update_profile")).toEqual([]);
  });
});

describe("useSocial search", () => {
  const found: SearchResult = { user: oleg, relation: "incoming" };

  it("sends the nickname trimmed, without the @ and in lower case", async () => {
    const { bridge, store } = await startStore();
    bridge.answer("search_friend", found);
    await act(async () => store().search(" @Oleg_77 "));
    expect(bridge.callsOf("search_friend")).toEqual([{ nickname: "oleg_77" }]);
    expect(store()).toMatchObject({
      searchText: " @Oleg_77 ",
      match: found,
      searching: false,
      searchError: "",
    });
  });

  it("refuses a nickname that cannot exist without asking", async () => {
    const { bridge, store } = await startStore();
    await act(async () => store().search("ol"));
    expect(store().searchError).toBe(TEXTS.invalidNickname);
    expect(bridge.callsOf("search_friend")).toEqual([]);
  });

  it("shows a failed search's text", async () => {
    const { bridge, store } = await startStore();
    bridge.fail("search_friend", "not_found");
    await act(async () => store().search("nobody"));
    expect(store()).toMatchObject({ searchError: TEXTS.notFound, match: undefined, searching: false });
  });

  it.each([
    ["typing again", (store: ReturnType<typeof useSocial>) => void store.changeQuery("oleg_7")],
    ["a newer search", (store: ReturnType<typeof useSocial>) => void store.search("mira")],
    ["a friend action", (store: ReturnType<typeof useSocial>) => void store.act("accept", tanya)],
  ])("drops an answer that arrives after %s", async (_name, then) => {
    const { bridge, store } = await startStore();
    bridge.answer("friend_action", null);
    const first = bridge.hold("search_friend");
    const second = bridge.hold("search_friend");
    act(() => void store().search("oleg_77"));
    await first.called;
    act(() => then(store()));
    await act(async () => first.resolve(found));
    await settle();
    expect(store().match).toBeUndefined();
    if (bridge.callsOf("search_friend").length === 2) {
      // The newer search is still running: only its own answer may end it.
      expect(store().searching).toBe(true);
      await act(async () => second.resolve({ user: mira, relation: "friend" }));
      await settle();
      expect(store()).toMatchObject({ match: { user: mira, relation: "friend" }, searching: false });
    } else {
      expect(store().searching).toBe(false);
    }
  });

  it("brings the hit up to date with each poll", async () => {
    const { bridge, store } = await startStore();
    bridge.answer("search_friend", found);
    await act(async () => store().search("oleg_77"));
    const accepted = { ...oleg, display_name: "Олег Н." };
    scriptPolls(bridge, iva, roster({ friends: [accepted, lev], incoming: [] }));
    act(() => store().refresh());
    await settle();
    expect(store().match).toEqual({ user: accepted, relation: "friend" });
  });
});

describe("useSocial expiry", () => {
  it("calls onExpired once for two failing commands; the second reads as internal", async () => {
    const { bridge, store, onExpired } = await startStore();
    bridge.fail("update_profile", "unauthorized");
    bridge.fail("friend_action", "unauthorized");
    let saved: string | undefined;
    await act(async () => {
      saved = await store().save({ ...iva });
      await store().act("remove", mira);
    });
    await settle();
    expect(onExpired).toHaveBeenCalledTimes(1);
    expect(saved).toBe("");
    expect(store().actionError).toBe(TEXTS.internal);
  });

  // Whoever signs in next has a store of their own; a late answer to the old one may touch nothing.
  it.each<[string, CommandName, (store: Social) => Promise<unknown>, unknown]>([
    ["a save fails", "update_profile", (store) => store.save({ ...iva }), undefined],
    ["a save succeeds", "update_profile", (store) => store.save({ ...iva }), iva],
    ["a friend action fails", "friend_action", (store) => store.act("remove", mira), undefined],
    ["a friend action succeeds", "friend_action", (store) => store.act("remove", mira), null],
    ["a search fails", "search_friend", (store) => store.search("mira"), undefined],
    ["a poll fails", "get_friends", async (store) => store.refresh(), undefined],
  ])("does nothing when %s after the store ended", async (_name, command, run, answer) => {
    const { bridge, store, onExpired, unmount } = await startStore();
    const held = bridge.hold(command);
    let running: Promise<unknown> | undefined;
    act(() => void (running = run(store())));
    await held.called;
    const sent = bridge.calls.length;
    unmount();
    await act(async () => {
      if (answer === undefined) held.reject("unauthorized");
      else held.resolve(answer);
      await running;
    });
    await settle();
    expect(vi.getTimerCount()).toBe(0);
    await act(async () => vi.advanceTimersByTime(2 * POLL_MS));
    expect(onExpired).not.toHaveBeenCalled();
    expect(bridge.calls.length).toBe(sent);
  });

  it("stops polling after an unauthorized poll", async () => {
    const bridge = installFakeBridge();
    bridge.answer("get_profile", iva);
    bridge.fail("get_friends", "unauthorized");
    const onExpired = vi.fn();
    const { result } = renderHook(() => useSocial(iva, onExpired));
    await settle();
    expect(onExpired).toHaveBeenCalledTimes(1);
    expect(result.current.syncError).toBe("");
    await act(async () => vi.advanceTimersByTime(2 * POLL_MS));
    act(() => void window.dispatchEvent(new Event("focus")));
    expect(polls(bridge)).toBe(1);
  });
});
