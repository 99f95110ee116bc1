import { fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import { RailNav } from "./RailNav";

describe("RailNav", () => {
  it.each([
    ["no counters", {}, []],
    ["zero counts", { rooms: 0, friends: 0 }, []],
    ["room invitations", { rooms: 2 }, [["Комнаты", "2"]]],
    [
      "invitations and friend requests",
      { rooms: 1, friends: 12 },
      [
        ["Комнаты", "1"],
        ["Друзья", "12"],
      ],
    ],
  ])("shows counters for %s", (_name, counters, shown) => {
    render(<RailNav pane="home" counters={counters} onNavigate={() => {}} />);
    const badges = [...document.querySelectorAll(".counter")].map((badge) => [
      badge.closest("button")!.querySelector("span:not(.art):not(.counter)")!.textContent,
      badge.textContent,
    ]);
    expect(badges).toEqual(shown);
  });

  it("names the pressed section", () => {
    const onNavigate = vi.fn();
    render(<RailNav pane="chats" counters={{}} onNavigate={onNavigate} />);
    const nav = screen.getByRole("navigation", { name: "Разделы" });
    for (const name of ["Друзья", "Комнаты", "Чаты"])
      fireEvent.click(within(nav).getByRole("button", { name }));
    expect(onNavigate.mock.calls).toEqual([["friends"], ["rooms"], ["chats"]]);
    expect(within(nav).getByRole("button", { name: "Чаты" }).getAttribute("aria-current")).toBe("page");
  });
});
