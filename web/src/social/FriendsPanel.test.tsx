import { act, fireEvent, screen, within } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it } from "vitest";

import type { SignedIn } from "../shell/useSignedIn";
import { installFakeBridge } from "../test/fake-bridge";
import { iva, lev, mira, oleg, roster, settle, tanya } from "../test/people";
import { renderWithStore } from "../test/social-store";
import type { User } from "../widgets/user";
import { FriendsPanel } from "./FriendsPanel";
import type { Friends, Relation } from "./social-records";

const stranger: User = { ...oleg, id: "a1f0c3e2-0000-4000-8000-0000000000ff", nickname: "new_one" };

function Panel({ signedIn: { session, social } }: { signedIn: SignedIn }) {
  const [focus, setFocus] = useState(0);
  return (
    <>
      <button type="button" onClick={() => setFocus((count) => count + 1)}>
        найти друга
      </button>
      <FriendsPanel
        roster={social.roster}
        search={social.search}
        actions={social.actions}
        profile={social.profile}
        expireOn={session.expireOn}
        copyButton={<button type="button">Скопировать ник</button>}
        focusSearch={focus}
      />
    </>
  );
}

const renderPanel = (options: Parameters<typeof renderWithStore>[1] = {}) =>
  renderWithStore((signedIn) => <Panel signedIn={signedIn} />, options);

const field = () => screen.getByRole("textbox", { name: "Добавить друга" }) as HTMLInputElement;
const findButton = () => screen.getByRole("button", { name: "Найти" }) as HTMLButtonElement;
const searchFor = async (text: string) => {
  fireEvent.change(field(), { target: { value: text } });
  await act(async () => void fireEvent.submit(field().form!));
  await settle();
};
const requestButtons = () =>
  [...document.querySelectorAll(".request-card button")].map((button) => [
    button.textContent,
    (button as HTMLButtonElement).disabled,
  ]);

describe("FriendsPanel header", () => {
  it("shows the own nickname, the copy button and, when allowed, the invite button", async () => {
    await renderPanel();
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Друзья");
    expect(document.querySelector(".bar p")!.textContent).toBe("Твой ник для друзей — @iva_k");
    expect(document.querySelector(".bar p .selectable")!.textContent).toBe("@iva_k");
    const tools = document.querySelector(".friends-tools") as HTMLElement;
    expect(
      within(tools)
        .getAllByRole("button")
        .map((button) => button.getAttribute("aria-label") ?? button.textContent),
    ).toEqual(["Скопировать ник", "Скопировать код приглашения"]);
  });

  it.each([
    ["the server does not allow invites", roster({ can_invite: false })],
    ["the server did not say", { friends: [], incoming: [], outgoing: [] } as Friends],
  ])("has no invite button when %s", async (_name, people) => {
    await renderPanel({ people });
    expect(screen.queryByRole("button", { name: "Скопировать код приглашения" })).toBeNull();
  });

  it("has no invite button before the first poll", async () => {
    const bridge = installFakeBridge();
    bridge.hold("get_profile");
    bridge.answer("get_friends", roster());
    await renderPanel({ bridge });
    expect(screen.queryByRole("button", { name: "Скопировать код приглашения" })).toBeNull();
  });
});

describe("FriendsPanel search", () => {
  it("starts with the hint and focuses the field each time a friend is to be found", async () => {
    await renderPanel();
    expect(screen.getByText("Введи полный ник и нажми Enter.")).toBeTruthy();
    expect(document.activeElement).not.toBe(field());
    fireEvent.click(screen.getByRole("button", { name: "найти друга" }));
    expect(document.activeElement).toBe(field());
    field().blur();
    fireEvent.click(screen.getByRole("button", { name: "найти друга" }));
    expect(document.activeElement).toBe(field());
  });

  it("shows Ищем… and locks the button while searching, then the hit with an add button", async () => {
    const { bridge } = await renderPanel();
    const held = bridge.hold("search_friend");
    fireEvent.change(field(), { target: { value: "@New_One" } });
    act(() => void fireEvent.submit(field().form!));
    expect(await held.called).toEqual({ nickname: "new_one" });
    expect(screen.getByText("Ищем…")).toBeTruthy();
    expect(findButton().disabled).toBe(true);
    expect(screen.queryByText("Введи полный ник и нажми Enter.")).toBeNull();
    await act(async () => held.resolve({ user: stranger, relation: "none" }));
    await settle();
    const hit = document.querySelector(".result") as HTMLElement;
    expect(hit.querySelector(".person")!.getAttribute("title")).toBe("Олег · @new_one");
    bridge.answer("friend_action", null);
    fireEvent.click(within(hit).getByRole("button", { name: "Добавить в друзья" }));
    await settle();
    expect(bridge.callsOf("friend_action")).toEqual([{ action: "request", userId: stranger.id }]);
  });

  it.each<[Relation, User, string]>([
    ["self", iva, "Это твой профиль"],
    ["friend", lev, "Вы уже друзья"],
    ["incoming", oleg, "Входящая заявка"],
    ["outgoing", tanya, "Заявка отправлена"],
  ])("notes a hit with relation %s instead of an add button", async (relation, user, text) => {
    const { bridge } = await renderPanel();
    bridge.answer("search_friend", { user, relation });
    await searchFor(user.nickname);
    const hit = document.querySelector(".result") as HTMLElement;
    expect(hit.querySelector("small:not(.identity small)")!.textContent).toBe(text);
    expect(within(hit).queryByRole("button")).toBeNull();
  });

  it("shows the search's failure as an alert, and a new query takes it away", async () => {
    const { bridge } = await renderPanel();
    bridge.fail("search_friend", "not_found");
    await searchFor("nobody");
    expect(screen.getByRole("alert").textContent).toBe("Игрок с таким ником не найден.");
    fireEvent.change(field(), { target: { value: "nobody2" } });
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByText("Введи полный ник и нажми Enter.")).toBeTruthy();
  });
});

describe("FriendsPanel requests", () => {
  it("lists incoming and sent requests once ready", async () => {
    await renderPanel({ people: roster({ incoming: [oleg, mira], outgoing: [tanya] }) });
    const headings = screen.getAllByRole("heading", { level: 2 }).map((heading) => heading.textContent);
    expect(headings).toEqual(["Добавить друга", "Входящие заявки", "Отправленные"]);
    expect(requestButtons()).toEqual([
      ["Принять", false],
      ["×Отклонить", false],
      ["Принять", false],
      ["×Отклонить", false],
      ["Отменить", false],
    ]);
    expect(document.querySelectorAll(".request-card.sent")).toHaveLength(1);
  });

  it("says there are no new requests and leaves out the sent ones when there are none", async () => {
    await renderPanel({ people: roster({ incoming: [], outgoing: [] }) });
    expect(screen.getByText("Новых заявок нет.")).toBeTruthy();
    expect(screen.queryByRole("heading", { name: "Отправленные" })).toBeNull();
  });

  it("shows nothing of the requests before the first poll", async () => {
    const bridge = installFakeBridge();
    bridge.hold("get_profile");
    bridge.answer("get_friends", roster());
    await renderPanel({ bridge });
    expect(screen.queryByRole("heading", { name: "Входящие заявки" })).toBeNull();
    expect(screen.queryByText("Новых заявок нет.")).toBeNull();
  });

  it.each([
    ["Принять", 0, "accept", oleg],
    ["×Отклонить", 1, "decline", oleg],
    ["Отменить", 2, "cancel", tanya],
  ] as const)("%s runs its action for its user", async (_text, index, action, user) => {
    const { bridge } = await renderPanel();
    bridge.answer("friend_action", null);
    fireEvent.click(document.querySelectorAll(".request-card button")[index]!);
    await settle();
    expect(bridge.callsOf("friend_action")).toEqual([{ action, userId: user.id }]);
  });

  it("locks every request button and the add button while one accept runs", async () => {
    const { bridge } = await renderPanel({ people: roster({ incoming: [oleg, mira], outgoing: [tanya] }) });
    bridge.answer("search_friend", { user: stranger, relation: "none" });
    await searchFor("new_one");
    const held = bridge.hold("friend_action");
    fireEvent.click(screen.getAllByRole("button", { name: "Принять" })[0]!);
    await held.called;
    expect(requestButtons().every(([, disabled]) => disabled)).toBe(true);
    expect((screen.getByRole("button", { name: "Добавить в друзья" }) as HTMLButtonElement).disabled).toBe(
      true,
    );
    expect(findButton().disabled).toBe(true);
    held.reject("conflict");
    await settle();
    expect(screen.getByRole("alert").textContent).toBe("Заявка уже изменилась. Проверь список друзей.");
    expect(requestButtons().some(([, disabled]) => disabled)).toBe(false);
  });
});
