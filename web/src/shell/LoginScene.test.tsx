import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { LoginScene } from "./LoginScene";

const figure = (element: Element | null | undefined) => element?.getAttribute("src");

describe("LoginScene", () => {
  it.each([
    [1, ["3", "2", "4"]],
    [2, ["3", "4", "5"]],
    [3, ["2", "4", "5"]],
    [4, ["3", "2", "5"]],
    [6, ["3", "2", "4"]],
  ])("with avatar %i shows the hero and friends %j", (player, friends) => {
    const { container } = render(<LoginScene player={player} name="" />);
    expect(figure(container.querySelector(".hero .character"))).toBe(`/art/player-${player}.svg`);
    const around = [...container.querySelectorAll(".friend")];
    expect(around.map((element) => element.className)).toEqual(["friend f0", "friend f1", "friend f2"]);
    expect(around.map((element) => figure(element.querySelector("img")))).toEqual(
      friends.map((n) => `/art/player-${n}.svg`),
    );
  });

  it.each([
    ["no name yet", "", "ВЫ", null],
    ["the typed name", "Ива", "Ива", "Ива"],
  ])("labels the hero with %s", (_name, name, label, display) => {
    const { container } = render(<LoginScene player={1} name={name} />);
    const hero = container.querySelector(".hero-label")!;
    expect(hero.textContent).toBe(label);
    expect(hero.querySelector(".icon")).not.toBeNull();
    expect(hero.querySelector(".display")?.textContent ?? null).toBe(display);
  });

  it("keeps the decoration away from assistive technology and names the city", () => {
    const { container, getByRole } = render(<LoginScene player={1} name="" />);
    expect(getByRole("complementary", { name: "Korvel Zari" })).toBeTruthy();
    expect(getByRole("img", { name: "Korvel Zari" }).getAttribute("src")).toBe("/art/badge.svg");
    expect(container.querySelector(".scene")!.getAttribute("aria-hidden")).toBe("true");
    expect(container.querySelectorAll(".channels line")).toHaveLength(3);
    expect(container.querySelectorAll(".star")).toHaveLength(6);
    expect(container.querySelector(".map-key")!.textContent).toBe(" НА КРЫШЕ");
  });
});
