import { render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

// A zone far from UTC, so a local date and a UTC date disagree for ten hours of every day. It must be set
// before the shared formats are built when their module loads.
vi.hoisted(() => {
  // The test runner's own environment (the page's types know no `process`); Node reads TZ when it changes.
  const runner = globalThis as unknown as { process: { env: Record<string, string | undefined> } };
  runner.process.env.TZ = "Asia/Vladivostok";
});

import { RelativeTime } from "./RelativeTime";

const local = (y: number, m: number, d: number, h = 0, min = 0) => new Date(y, m - 1, d, h, min).getTime();

function shown(at: number | undefined) {
  const { container } = render(<RelativeTime at={at} />);
  return container.querySelector("time");
}

describe("RelativeTime", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("runs in the fixed zone, ten hours east of UTC", () => {
    expect(new Date(local(2025, 3, 10)).getTimezoneOffset()).toBe(-600);
  });

  it.each([
    ["a minute past midnight today", local(2025, 3, 10, 0, 1), local(2025, 3, 10, 0, 1), "00:01"],
    ["earlier today", local(2025, 3, 10, 23, 58), local(2025, 3, 10, 9, 5), "09:05"],
    ["23:59 yesterday", local(2025, 3, 10, 0, 1), local(2025, 3, 9, 23, 59), "Вчера"],
    // Nearly two days apart by the clock, still yesterday by the calendar.
    ["00:01 yesterday, seen at 23:59", local(2025, 3, 10, 23, 59), local(2025, 3, 9, 0, 1), "Вчера"],
    ["two days ago", local(2025, 3, 10, 0, 1), local(2025, 3, 8, 23, 59), "8 мар."],
    ["yesterday across a month end", local(2025, 3, 1, 8), local(2025, 2, 28, 22), "Вчера"],
    ["yesterday across a year end", local(2025, 1, 1, 0, 30), local(2024, 12, 31, 12), "Вчера"],
    ["a year ago on the same day", local(2025, 3, 10, 12), local(2024, 3, 10, 12), "10 мар."],
    ["a moment in the future today", local(2025, 3, 10, 12), local(2025, 3, 10, 18, 30), "18:30"],
  ])("shows %s as %j", (_name, now, at, text) => {
    vi.setSystemTime(now);
    const time = shown(at)!;
    expect(time.textContent).toBe(text);
    expect(time.getAttribute("dateTime")).toBe(new Date(at).toISOString());
    expect(time.getAttribute("title")).toMatch(/2025|2024/);
  });

  it.each([
    ["absent", undefined],
    ["zero", 0],
    ["not a number", Number.NaN],
    ["beyond the calendar", 9e15],
  ])("shows nothing for an instant that is %s", (_name, at) => {
    vi.setSystemTime(local(2025, 3, 10, 12));
    const { container } = render(<RelativeTime at={at} />);
    expect(container.innerHTML).toBe("");
  });
});
