import { act } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { chatCommands } from "../chat/chat-api";
import { installFakeBridge, type FakeBridge } from "../test/fake-bridge";
import { iva, lev, mira, oleg, roster, scriptPolls, settle } from "../test/people";
import { startSocial, type StoreView } from "../test/social-store";
import { installVisibility, setVisibility } from "../test/visibility";
import { POLL_MS } from "./roster-store";
import type { SocialStores } from "./social-stores";

const TEXTS = {
  offline: "Нет связи с сервером. Проверь подключение и повтори попытку.",
  internal: "Не удалось выполнить запрос. Попробуй ещё раз.",
};

installVisibility();

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

const polls = (bridge: FakeBridge) => bridge.callsOf("get_friends").length;
const rosterOf = ({ social }: StoreView) => social.roster.getSnapshot();
const presenceOf = ({ social }: StoreView) => social.presence.getSnapshot();

describe("RosterStore start", () => {
  it("shows the signed-in user as online with empty lists until the first poll answers", async () => {
    const bridge = installFakeBridge();
    const profile = bridge.hold("get_profile");
    bridge.answer("get_friends", roster());
    const view = await startSocial({ bridge });
    await profile.called;
    expect(rosterOf(view).me).toEqual({ ...iva, status: "online" });
    expect(rosterOf(view).people).toEqual({ friends: [], incoming: [], outgoing: [] });
    expect(rosterOf(view).ready).toBe(false);
    expect(presenceOf(view).size).toBe(0);

    await act(async () => profile.resolve({ ...iva, display_name: "Ива К." }));
    await settle();
    expect(rosterOf(view).ready).toBe(true);
    expect(rosterOf(view).me.display_name).toBe("Ива К.");
    expect(rosterOf(view).people).toEqual(roster());
  });

  it("asks for profile and roster together, with no arguments", async () => {
    const { bridge } = await startSocial();
    // The chat and rooms stores of the same root poll their lists beside it.
    const others: readonly string[] = [...Object.values(chatCommands), "rooms"];
    const asked = bridge.calls.map((call) => call.command).filter((command) => !others.includes(command));
    expect(asked).toEqual(["get_profile", "get_friends"]);
    expect(bridge.callsOf("get_friends")).toEqual([{}]);
  });
});

describe("RosterStore poll schedule", () => {
  it("polls every 15 s and on focus, online and visibility changes", async () => {
    const { bridge } = await startSocial();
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
    const { bridge } = await startSocial();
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
    const { bridge, social } = await startSocial();
    const held = bridge.hold("get_friends");
    act(() => social.roster.refresh());
    await held.called;
    act(() => social.roster.refresh());
    act(() => void window.dispatchEvent(new Event("focus")));
    expect(polls(bridge)).toBe(2);
    await act(async () => held.resolve(roster()));
    await settle();
    act(() => social.roster.refresh());
    expect(polls(bridge)).toBe(3);
  });

  // A poll asked for while a dropped one is out is owed: it runs by itself once that one has settled, so the
  // refresh at the end is the next one after it.
  it.each<[string, (bridge: FakeBridge, social: SocialStores) => Promise<unknown>, number]>([
    [
      "a profile that fails at once",
      async (bridge, social) => {
        bridge.fail("get_profile", "offline");
        act(() => social.roster.refresh());
      },
      3,
    ],
    [
      "a poll dropped by a friend action",
      async (bridge, social) => {
        act(() => social.roster.refresh());
        bridge.answer("friend_action", null);
        await act(async () => void (await social.actions.act("accept", oleg)));
      },
      4,
    ],
  ])("starts no roster call while the last one runs, after %s", async (_name, start, after) => {
    const { bridge, social } = await startSocial();
    const held = bridge.hold("get_friends");
    await start(bridge, social);
    await held.called;
    await settle();
    act(() => social.roster.refresh());
    act(() => void window.dispatchEvent(new Event("focus")));
    await settle();
    expect(polls(bridge)).toBe(2);

    scriptPolls(bridge);
    await act(async () => held.resolve(roster()));
    await settle();
    act(() => social.roster.refresh());
    await settle();
    expect(polls(bridge)).toBe(after);
  });

  it("stops polling when the store ends", async () => {
    const { bridge, unmount } = await startSocial();
    unmount();
    await act(async () => vi.advanceTimersByTime(2 * POLL_MS));
    act(() => void window.dispatchEvent(new Event("focus")));
    expect(polls(bridge)).toBe(1);
  });
});

describe("RosterStore poll failures", () => {
  it("keeps the last roster and shows the failure; a good poll clears it", async () => {
    const view = await startSocial();
    const { bridge, social } = view;
    bridge.fail("get_profile", "offline");
    act(() => social.roster.refresh());
    await settle();
    expect(rosterOf(view).syncError).toBe(TEXTS.offline);
    expect(rosterOf(view).people).toEqual(roster());
    expect(rosterOf(view).ready).toBe(true);
    expect(presenceOf(view).size).toBe(0);

    scriptPolls(bridge);
    act(() => social.roster.refresh());
    await settle();
    expect(rosterOf(view).syncError).toBe("");
    expect(presenceOf(view).size).toBe(2);
  });

  it.each([
    ["a server code the table lacks", "teapot", TEXTS.internal],
    ["a shell refusal text", "command get_friends not allowed", TEXTS.internal],
  ])("shows the internal text for %s", async (_name, code, text) => {
    const bridge = installFakeBridge();
    bridge.answer("get_profile", iva);
    bridge.fail("get_friends", code);
    const view = await startSocial({ bridge, initial: iva });
    expect(rosterOf(view).syncError).toBe(text);
    expect(rosterOf(view).ready).toBe(false);
  });

  it("shows the offline text at once on the browser's offline event and drops the poll in flight", async () => {
    const view = await startSocial();
    const { bridge, social } = view;
    const held = bridge.hold("get_friends");
    act(() => social.roster.refresh());
    await held.called;
    act(() => void window.dispatchEvent(new Event("offline")));
    expect(rosterOf(view).syncError).toBe(TEXTS.offline);
    expect(presenceOf(view).size).toBe(0);

    await act(async () => held.resolve(roster({ friends: [] })));
    await settle();
    expect(rosterOf(view).people.friends).toEqual([lev, mira]);
    expect(rosterOf(view).syncError).toBe(TEXTS.offline);

    act(() => void window.dispatchEvent(new Event("online")));
    await settle();
    expect(rosterOf(view).syncError).toBe("");
    expect(presenceOf(view).size).toBe(2);
  });
});
