import { act } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { FakeBridge } from "../test/fake-bridge";
import { lev, mira, oleg, roster, settle, tanya } from "../test/people";
import { startSocial, type StoreView } from "../test/social-store";
import type { User } from "../widgets/user";
import type { FriendAction, Friends, SearchResult } from "./social-records";

const TEXTS = {
  conflict: "Заявка уже изменилась. Проверь список друзей.",
  notFound: "Игрок с таким ником не найден.",
  invalidTarget: "Нельзя отправить заявку этому игроку.",
  wait: "Дождись завершения запроса.",
};

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

const polls = (bridge: FakeBridge) => bridge.callsOf("get_friends").length;
const rosterOf = ({ social }: StoreView) => social.roster.getSnapshot();
const actionsOf = ({ social }: StoreView) => social.actions.getSnapshot();
const searchOf = ({ social }: StoreView) => social.search.getSnapshot();

describe("FriendActions", () => {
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
    const view = await startSocial({ people });
    const { bridge, social } = view;
    const held = bridge.hold("get_friends");
    bridge.answer("friend_action", null);
    let result: boolean | undefined;
    await act(async () => {
      result = await social.actions.act(action, user);
    });
    expect(result).toBe(true);
    expect(bridge.callsOf("friend_action")).toEqual([{ action, userId: user.id }]);
    expect(view.toast.getSnapshot()).toBe(toast);
    // The follow-up poll is under way; until it answers the local change shows.
    await held.called;
    expect(rosterOf(view).people).toMatchObject({ ...people, ...lists });
    expect(actionsOf(view)).toMatchObject({ working: "", error: "" });
    act(() => vi.advanceTimersByTime(3000));
    expect(view.toast.getSnapshot()).toBe("");
  });

  it("marks the user being acted on and refuses a second mutation meanwhile", async () => {
    const view = await startSocial();
    const { bridge, social } = view;
    const held = bridge.hold("friend_action");
    let first: Promise<boolean> | undefined;
    act(() => void (first = social.actions.act("accept", oleg)));
    await held.called;
    expect(actionsOf(view).working).toBe(oleg.id);
    let second: boolean | undefined;
    let saved: string | undefined;
    await act(async () => {
      second = await social.actions.act("decline", oleg);
      saved = await social.profile.save({
        display_name: "Ива",
        nickname: "iva_k",
        avatar_id: 3,
        status: "busy",
      });
    });
    expect(second).toBe(false);
    expect(saved).toBe(TEXTS.wait);
    expect(bridge.callsOf("friend_action")).toHaveLength(1);
    expect(bridge.callsOf("update_profile")).toHaveLength(0);
    await act(async () => {
      held.resolve(null);
      await first;
    });
    expect(actionsOf(view).working).toBe("");
  });

  it.each([
    ["conflict", TEXTS.conflict, undefined],
    ["not_found", TEXTS.notFound, undefined],
    ["invalid_target", TEXTS.invalidTarget, "kept"],
  ] as const)(
    "failing with %s shows its text; the hit is cleared only for a changed request",
    async (code, text, hit) => {
      const view = await startSocial();
      const { bridge, social } = view;
      const found: SearchResult = { user: stranger, relation: "none" };
      bridge.answer("search_friend", found);
      await act(async () => social.search.search("new_one"));
      bridge.fail("friend_action", code);
      let result: boolean | undefined;
      await act(async () => {
        result = await social.actions.act("request", stranger);
      });
      expect(result).toBe(false);
      expect(actionsOf(view).error).toBe(text);
      expect(searchOf(view).match).toEqual(hit ? found : undefined);
      expect(rosterOf(view).people).toEqual(roster());
    },
  );

  it("shows the hit as a sent request before the follow-up poll answers", async () => {
    const view = await startSocial();
    const { bridge, social } = view;
    bridge.answer("search_friend", { user: stranger, relation: "none" });
    await act(async () => social.search.search("@New_One "));
    bridge.answer("friend_action", null);
    const held = bridge.hold("get_friends");
    await act(async () => void (await social.actions.act("request", stranger)));
    await held.called;
    expect(searchOf(view).match).toEqual({ user: stranger, relation: "outgoing" });
    expect(rosterOf(view).people.outgoing[0]).toEqual(stranger);
  });

  it("drops a poll answer that arrives after a mutation started, even one sent earlier", async () => {
    const view = await startSocial();
    const { bridge, social } = view;
    const stale = bridge.hold("get_friends");
    act(() => social.roster.refresh());
    await stale.called;
    const action = bridge.hold("friend_action");
    act(() => void social.actions.act("remove", mira));
    await action.called;
    await act(async () => stale.resolve(roster({ friends: [mira, lev, oleg] })));
    await settle();
    expect(rosterOf(view).people.friends).toEqual([lev, mira]);
    // Nor does a poll start while the action runs.
    act(() => social.roster.refresh());
    expect(polls(bridge)).toBe(2);

    await act(async () => action.resolve(null));
    await settle();
    expect(polls(bridge)).toBe(3);
    expect(rosterOf(view).people.friends).toEqual([lev, mira]);
  });
});
