import { act, renderHook } from "@testing-library/react";
import { StrictMode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { CommandName } from "../core/commands";
import { useSignedIn } from "../shell/useSignedIn";
import { installFakeBridge, type FakeBridge } from "../test/fake-bridge";
import { iva, mira, scriptPolls, settle } from "../test/people";
import { startSocial } from "../test/social-store";
import { POLL_MS } from "./roster-store";
import type { SocialStores } from "./social-stores";

const TEXTS = {
  internal: "Не удалось выполнить запрос. Попробуй ещё раз.",
};

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

const polls = (bridge: FakeBridge) => bridge.callsOf("get_friends").length;

describe("social stores lifetime", () => {
  it("run again after the development double mount ended their first run, with one poll timer", async () => {
    const bridge = installFakeBridge();
    scriptPolls(bridge);
    const { result, unmount } = renderHook(() => useSignedIn(iva, vi.fn()), { wrapper: StrictMode });
    await settle();
    const { roster } = result.current.social;
    expect(roster.getSnapshot().ready).toBe(true);
    const before = polls(bridge);
    await act(async () => vi.advanceTimersByTime(POLL_MS));
    await settle();
    expect(polls(bridge)).toBe(before + 1);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  it("leaves no timer behind when they end while a toast shows", async () => {
    const { bridge, social, toast, unmount } = await startSocial();
    bridge.answer("friend_action", null);
    await act(async () => void (await social.actions.act("remove", mira)));
    expect(toast.getSnapshot()).not.toBe("");
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("social stores expiry", () => {
  it("calls onExpired once for two failing commands; the second reads as internal", async () => {
    const { bridge, social, onExpired } = await startSocial();
    bridge.fail("update_profile", "unauthorized");
    bridge.fail("friend_action", "unauthorized");
    let saved: string | undefined;
    await act(async () => {
      saved = await social.profile.save({ ...iva });
      await social.actions.act("remove", mira);
    });
    await settle();
    expect(onExpired).toHaveBeenCalledTimes(1);
    expect(saved).toBe("");
    expect(social.actions.getSnapshot().error).toBe(TEXTS.internal);
  });

  // Whoever signs in next has stores of their own; a late answer to the old ones may touch nothing.
  it.each<[string, CommandName, (social: SocialStores) => Promise<unknown>, unknown]>([
    ["a save fails", "update_profile", (social) => social.profile.save({ ...iva }), undefined],
    ["a save succeeds", "update_profile", (social) => social.profile.save({ ...iva }), iva],
    ["a friend action fails", "friend_action", (social) => social.actions.act("remove", mira), undefined],
    ["a friend action succeeds", "friend_action", (social) => social.actions.act("remove", mira), null],
    ["a search fails", "search_friend", (social) => social.search.search("mira"), undefined],
    ["a poll fails", "get_friends", async (social) => social.roster.refresh(), undefined],
  ])("does nothing when %s after the store ended", async (_name, command, run, answer) => {
    const { bridge, social, onExpired, unmount } = await startSocial();
    const held = bridge.hold(command);
    let running: Promise<unknown> | undefined;
    act(() => void (running = run(social)));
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
    const { social, onExpired } = await startSocial({ bridge, initial: iva });
    expect(onExpired).toHaveBeenCalledTimes(1);
    expect(social.roster.getSnapshot().syncError).toBe("");
    await act(async () => vi.advanceTimersByTime(2 * POLL_MS));
    act(() => void window.dispatchEvent(new Event("focus")));
    expect(polls(bridge)).toBe(1);
  });
});
