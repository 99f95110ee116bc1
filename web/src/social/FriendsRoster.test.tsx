import { fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import { installFakeBridge } from "../test/fake-bridge";
import { lev, mira, roster } from "../test/people";
import { renderWithStore } from "../test/social-store";
import type { User } from "../widgets/user";
import { FriendsRoster } from "./FriendsRoster";
import type { Friends } from "./social-records";

const kazimir: User = {
  id: "a1f0c3e2-0000-4000-8000-000000000010",
  nickname: "kaz",
  display_name: "KaziMir",
  avatar_id: 2,
  status: "online",
};

async function renderRoster(
  options: { people?: Friends; bridge?: ReturnType<typeof installFakeBridge> } = {},
) {
  const find = vi.fn();
  const visit = vi.fn();
  const view = await renderWithStore(
    ({ social }) => <FriendsRoster roster={social.roster} find={find} visit={visit} />,
    options,
  );
  return { ...view, find, visit };
}

const list = () => document.querySelector(".rail-entries.roster") as HTMLElement;
const shownNames = () =>
  within(list())
    .queryAllByRole("button")
    .map((button) => button.getAttribute("aria-label"));
const filter = (text: string) =>
  fireEvent.change(screen.getByRole("searchbox", { name: "Поиск друзей" }), { target: { value: text } });
const emptyLine = () => list().querySelector(".empty-list.rail-empty")?.textContent ?? null;

describe("FriendsRoster", () => {
  it("lists the friends in roster order with their presence, and visits one on a click", async () => {
    const { visit } = await renderRoster();
    expect(shownNames()).toEqual(["Профиль @lev_2", "Профиль @mira"]);
    const details = within(list())
      .getAllByRole("button")
      .map((button) => button.querySelector(".identity small")!.textContent);
    // Лев is listed as online with his own status; Мира is not listed as online at all.
    expect(details).toEqual(["Отошёл", "Не в сети"]);
    fireEvent.click(screen.getByRole("button", { name: "Профиль @mira" }));
    expect(visit).toHaveBeenCalledWith(mira.id);
  });

  it("asks to find a friend from its head", async () => {
    const { find } = await renderRoster();
    const add = screen.getByRole("button", { name: "Добавить друга по нику" });
    expect(add.getAttribute("title")).toBe("Добавить друга по нику");
    fireEvent.click(add);
    expect(find).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["@MIR", ["Профиль @mira", "Профиль @kaz"]],
    ["  lev ", ["Профиль @lev_2"]],
    ["ЛЕВ", ["Профиль @lev_2"]],
    ["@", ["Профиль @lev_2", "Профиль @mira", "Профиль @kaz"]],
  ])("filters by %j in nicknames and display names, whatever the case", async (text, shown) => {
    await renderRoster({ people: roster({ friends: [lev, mira, kazimir] }) });
    filter(text);
    expect(shownNames()).toEqual(shown);
  });

  it.each<[string, { filter?: string; people?: Friends; fail?: string; hold?: boolean }, string]>([
    ["a filter nobody matches", { filter: "zzz" }, "Никого не нашли"],
    ["no friends yet", { people: roster({ friends: [] }) }, "Здесь появятся твои друзья."],
    ["a failed first poll", { fail: "offline" }, "Список недоступен"],
    ["a first poll still running", { hold: true }, "Загружаем…"],
  ])("says so for %s", async (_name, setup, text) => {
    const bridge = installFakeBridge();
    bridge.answer("get_profile", lev);
    if (setup.fail) bridge.fail("get_friends", setup.fail);
    else if (setup.hold) bridge.hold("get_friends");
    else bridge.answer("get_friends", setup.people ?? roster());
    await renderRoster({ bridge });
    if (setup.filter) filter(setup.filter);
    expect(shownNames()).toEqual([]);
    expect(emptyLine()).toBe(text);
  });
});
