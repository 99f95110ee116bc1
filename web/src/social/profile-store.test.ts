import { act } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { FakeBridge } from "../test/fake-bridge";
import { iva } from "../test/people";
import { startSocial } from "../test/social-store";

const TEXTS = {
  nicknameTaken: "Этот ник уже занят. Выбери другой.",
  wait: "Дождись завершения запроса.",
};

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

const polls = (bridge: FakeBridge) => bridge.callsOf("get_friends").length;

describe("ProfileStore save", () => {
  const update = { display_name: "Ива", nickname: "iva_new", avatar_id: 5, status: "away" };

  it("replaces the own record with the server's answer and says so", async () => {
    const { bridge, social, toast } = await startSocial();
    const saved = { ...iva, ...update, display_name: "Ива (сервер)", status: "away" as const };
    bridge.answer("update_profile", saved);
    let result: string | undefined;
    await act(async () => {
      result = await social.profile.save(update);
    });
    expect(result).toBe("");
    expect(bridge.callsOf("update_profile")).toEqual([{ input: update }]);
    expect(social.roster.getSnapshot().me).toEqual(saved);
    expect(toast.getSnapshot()).toBe("Профиль сохранён");
    expect(social.profile.getSnapshot().saving).toBe(false);
    // A save starts no poll of its own.
    expect(polls(bridge)).toBe(1);
  });

  it("gives the failure's text and keeps the record", async () => {
    const { bridge, social } = await startSocial();
    bridge.fail("update_profile", "nickname_taken");
    let result: string | undefined;
    await act(async () => {
      result = await social.profile.save(update);
    });
    expect(result).toBe(TEXTS.nicknameTaken);
    expect(social.roster.getSnapshot().me).toEqual(iva);
  });

  it("refuses before the first poll answered", async () => {
    const { bridge, social } = await startSocial({ poll: false });
    let result: string | undefined;
    await act(async () => {
      result = await social.profile.save(update);
    });
    expect(result).toBe(TEXTS.wait);
    expect(bridge.callsOf("update_profile")).toEqual([]);
  });
});
