import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { SignedInSession } from "./signed-in-session";
import { StoreRun } from "./store-run";

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

function running() {
  const session = new SignedInSession();
  session.start();
  const run = new StoreRun(session);
  run.begin();
  return { session, run };
}

describe("StoreRun", () => {
  // What happens between a call going out and its answer, and whether the answer may still touch the store.
  it.each<{
    name: string;
    step: (session: SignedInSession, run: StoreRun) => void;
    holds: boolean;
    active: boolean;
  }>([
    { name: "nothing", step: () => {}, holds: true, active: true },
    { name: "the store's run ended", step: (_, run) => run.end(), holds: false, active: false },
    {
      name: "the store began again (a remounted view)",
      step: (_, run) => (run.end(), run.begin()),
      holds: false,
      active: true,
    },
    { name: "a second begin without an end", step: (_, run) => run.begin(), holds: true, active: true },
    { name: "the session ended", step: (session) => session.end(), holds: false, active: false },
    {
      name: "the session began again (the development double mount)",
      step: (session) => (session.end(), session.start()),
      holds: false,
      active: true,
    },
    {
      name: "the session expired",
      step: (session) => session.expireOn("unauthorized"),
      holds: true,
      active: false,
    },
  ])("after $name: the ticket holds $holds, new calls may go out $active", ({ step, holds, active }) => {
    const { session, run } = running();
    const ticket = run.ticket();
    step(session, run);
    expect(ticket()).toBe(holds);
    expect(run.active).toBe(active);
  });

  it("stops its timers and listeners when it ends; a stop owned while none runs runs at once", () => {
    const { run } = running();
    const ticks = vi.fn();
    const early = vi.fn();
    const focus = vi.fn();
    run.every(1_000, ticks);
    const stopEarly = run.every(1_000, early);
    run.listen(window, "focus", focus);
    vi.advanceTimersByTime(1_000);
    stopEarly();
    vi.advanceTimersByTime(1_000);
    window.dispatchEvent(new Event("focus"));
    expect([ticks.mock.calls.length, early.mock.calls.length, focus.mock.calls.length]).toEqual([2, 1, 1]);

    run.end();
    vi.advanceTimersByTime(5_000);
    window.dispatchEvent(new Event("focus"));
    expect([ticks.mock.calls.length, focus.mock.calls.length]).toEqual([2, 1]);
    expect(vi.getTimerCount()).toBe(0);

    const late = vi.fn();
    run.own(late);
    expect(late).toHaveBeenCalledTimes(1);
  });
});
