import { act } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { FakeBridge } from "../test/fake-bridge";
import { iva, lev, oleg, roster, settle } from "../test/people";
import { startSocial, type StoreView } from "../test/social-store";
import { installVisibility, setVisibility } from "../test/visibility";
import { PRESENCE_MS } from "./presence-store";

installVisibility();

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

const polls = (bridge: FakeBridge) => bridge.callsOf("get_friends").length;
const presenceOf = ({ social }: StoreView) => social.presence.getSnapshot();

describe("PresenceStore", () => {
  it("holds the user's own status and the online friends' statuses, nobody else", async () => {
    const view = await startSocial({ people: roster({ online_ids: [lev.id, oleg.id, "no-such-id"] }) });
    expect([...presenceOf(view)]).toEqual([
      [iva.id, "busy"],
      [lev.id, "away"],
    ]);
  });

  it("empties 45 s after the last good poll and fills again when the window is shown", async () => {
    const view = await startSocial();
    setVisibility("hidden");
    await act(async () => vi.advanceTimersByTime(PRESENCE_MS - 1));
    expect(presenceOf(view).size).toBe(2);
    await act(async () => vi.advanceTimersByTime(1));
    expect(presenceOf(view).size).toBe(0);
    expect(polls(view.bridge)).toBe(1);

    setVisibility("visible");
    await settle();
    expect(polls(view.bridge)).toBe(2);
    expect(presenceOf(view).size).toBe(2);
  });

  it("empties on a visibility change once 45 s have passed, even when the timer ran late", async () => {
    const view = await startSocial();
    setVisibility("hidden");
    // The clock moves without the timers firing, as for a window whose timers were held back.
    vi.setSystemTime(Date.now() + PRESENCE_MS);
    expect(presenceOf(view).size).toBe(2);
    setVisibility("hidden");
    expect(presenceOf(view).size).toBe(0);
  });
});
