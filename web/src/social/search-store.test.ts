import { act } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { iva, lev, mira, oleg, roster, scriptPolls, settle, tanya } from "../test/people";
import { startSocial, type StoreView } from "../test/social-store";
import type { SearchResult } from "./social-records";
import type { SocialStores } from "./social-stores";

const TEXTS = {
  notFound: "Игрок с таким ником не найден.",
  invalidNickname: "В нике нужно от 3 до 24 латинских букв, цифр или знаков _.",
};

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

const searchOf = ({ social }: StoreView) => social.search.getSnapshot();

describe("SearchStore", () => {
  const found: SearchResult = { user: oleg, relation: "incoming" };

  it("sends the nickname trimmed, without the @ and in lower case", async () => {
    const view = await startSocial();
    const { bridge, social } = view;
    bridge.answer("search_friend", found);
    await act(async () => social.search.search(" @Oleg_77 "));
    expect(bridge.callsOf("search_friend")).toEqual([{ nickname: "oleg_77" }]);
    expect(searchOf(view)).toMatchObject({
      text: " @Oleg_77 ",
      match: found,
      searching: false,
      error: "",
    });
  });

  it("refuses a nickname that cannot exist without asking", async () => {
    const view = await startSocial();
    await act(async () => view.social.search.search("ol"));
    expect(searchOf(view).error).toBe(TEXTS.invalidNickname);
    expect(view.bridge.callsOf("search_friend")).toEqual([]);
  });

  it("shows a failed search's text", async () => {
    const view = await startSocial();
    view.bridge.fail("search_friend", "not_found");
    await act(async () => view.social.search.search("nobody"));
    expect(searchOf(view)).toMatchObject({ error: TEXTS.notFound, match: undefined, searching: false });
  });

  it.each([
    ["typing again", (social: SocialStores) => void social.search.changeQuery("oleg_7")],
    ["a newer search", (social: SocialStores) => void social.search.search("mira")],
    ["a friend action", (social: SocialStores) => void social.actions.act("accept", tanya)],
  ])("drops an answer that arrives after %s", async (_name, then) => {
    const view = await startSocial();
    const { bridge, social } = view;
    bridge.answer("friend_action", null);
    const first = bridge.hold("search_friend");
    const second = bridge.hold("search_friend");
    act(() => void social.search.search("oleg_77"));
    await first.called;
    act(() => then(social));
    await act(async () => first.resolve(found));
    await settle();
    expect(searchOf(view).match).toBeUndefined();
    if (bridge.callsOf("search_friend").length === 2) {
      // The newer search is still running: only its own answer may end it.
      expect(searchOf(view).searching).toBe(true);
      await act(async () => second.resolve({ user: mira, relation: "friend" }));
      await settle();
      expect(searchOf(view)).toMatchObject({ match: { user: mira, relation: "friend" }, searching: false });
    } else {
      expect(searchOf(view).searching).toBe(false);
    }
  });

  it("brings the hit up to date with each poll", async () => {
    const view = await startSocial();
    const { bridge, social } = view;
    bridge.answer("search_friend", found);
    await act(async () => social.search.search("oleg_77"));
    const accepted = { ...oleg, display_name: "Олег Н." };
    scriptPolls(bridge, iva, roster({ friends: [accepted, lev], incoming: [] }));
    act(() => social.roster.refresh());
    await settle();
    expect(searchOf(view).match).toEqual({ user: accepted, relation: "friend" });
  });
});
