// The social feature as the home wires it: rail section, counter, panes, card, warning bar and sign-out guard.
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { beforeAll, describe, expect, it, vi } from "vitest";

import { SignedInRoot, type SignedInRootProps } from "../shell/SignedInRoot";
import type { Friends } from "../social/social-records";
import { installFakeBridge, type FakeBridge } from "../test/fake-bridge";
import { installModalDialogs } from "../test/modal-dialog";
import { iva, lev, mira, oleg, roster, scriptPolls, settle } from "../test/people";

beforeAll(installModalDialogs);

async function renderHome(options: { people?: Friends; notice?: string; bridge?: FakeBridge } = {}) {
  const bridge = options.bridge ?? installFakeBridge();
  if (!options.bridge) scriptPolls(bridge, iva, options.people ?? roster());
  const props: SignedInRootProps = {
    initial: iva,
    notice: options.notice ?? "",
    dismiss: vi.fn(),
    signingOut: false,
    onLogout: vi.fn(),
    onExpired: vi.fn(),
  };
  render(<SignedInRoot {...props} />);
  await settle();
  return { bridge, props };
}

const press = (name: string) => fireEvent.click(screen.getByRole("button", { name }));
const nav = () => screen.getByRole("navigation", { name: "Разделы" });
const friendsButton = () => within(nav()).getByRole("button", { name: /Друзья/ });
const card = () => document.querySelector("dialog.friend-card");
const polls = (bridge: FakeBridge) => bridge.callsOf("get_friends").length;

describe("Home with the social store", () => {
  it("counts incoming requests on the friends button", async () => {
    const { bridge } = await renderHome({ people: roster({ incoming: [oleg, mira] }) });
    expect(friendsButton().querySelector(".counter")!.textContent).toBe("2");
    scriptPolls(bridge, iva, roster({ incoming: [] }));
    act(() => void window.dispatchEvent(new Event("focus")));
    await settle();
    expect(friendsButton().querySelector(".counter")).toBeNull();
  });

  it("shows the user's presence from the store on the own card", async () => {
    await renderHome();
    const own = screen.getByRole("button", { name: "Настроить профиль" });
    expect(own.querySelector(".dot")!.className).toBe("dot busy");
  });

  it("polls again when the friends or profile pane is chosen", async () => {
    const { bridge } = await renderHome();
    fireEvent.click(friendsButton());
    await settle();
    press("Настроить профиль");
    await settle();
    press("Чаты");
    await settle();
    expect(polls(bridge)).toBe(3);
  });

  it("offers Повторить for a failed poll, and shows a notice before it", async () => {
    const bridge = installFakeBridge();
    bridge.answer("get_profile", iva);
    bridge.fail("get_friends", "offline");
    await renderHome({ bridge });
    const warning = screen.getByRole("alert");
    expect(warning.textContent).toBe("Нет связи с сервером. Проверь подключение и повтори попытку.Повторить");
    bridge.answer("get_friends", roster());
    fireEvent.click(within(warning).getByRole("button", { name: "Повторить" }));
    await settle();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("shows the notice first while both are set", async () => {
    const bridge = installFakeBridge();
    bridge.answer("get_profile", iva);
    bridge.fail("get_friends", "offline");
    await renderHome({ bridge, notice: "Сессия доступна до закрытия приложения." });
    expect(screen.getByRole("alert").textContent).toBe("Сессия доступна до закрытия приложения.Закрыть");
  });

  it("puts the roster in the rail and the friends panel in the space on the friends pane", async () => {
    await renderHome();
    expect(document.querySelector(".rail-content .roster")).toBeNull();
    fireEvent.click(friendsButton());
    expect(document.querySelector(".rail-content .roster")).not.toBeNull();
    expect(document.querySelector(".space .contacts")).not.toBeNull();
  });

  it("opens the search emptied and focused from the roster's add button", async () => {
    await renderHome();
    fireEvent.click(friendsButton());
    const field = screen.getByRole("textbox", { name: "Добавить друга" }) as HTMLInputElement;
    fireEvent.change(field, { target: { value: "old text" } });
    field.blur();
    press("Добавить друга по нику");
    const fresh = screen.getByRole("textbox", { name: "Добавить друга" }) as HTMLInputElement;
    expect(fresh.value).toBe("");
    expect(document.activeElement).toBe(fresh);
  });

  it("focuses the search only when asked to find a friend, not on a later return to the pane", async () => {
    await renderHome();
    fireEvent.click(friendsButton());
    press("Добавить друга по нику");
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Добавить друга" }));
    press("На главную");
    fireEvent.click(friendsButton());
    expect(document.activeElement).toBe(document.body);
    press("Добавить друга по нику");
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Добавить друга" }));
  });

  it("opens a friend's card from the roster; a rail press or writing closes it", async () => {
    await renderHome();
    fireEvent.click(friendsButton());
    press("Профиль @lev_2");
    expect(within(card() as HTMLElement).getByRole("heading").textContent).toBe("Лев");
    fireEvent.click(friendsButton());
    expect(card()).toBeNull();
    press("Профиль @lev_2");
    press("Написать");
    expect(card()).toBeNull();
    expect(nav().querySelector('[aria-current="page"]')!.textContent).toBe("Чаты");
  });

  it("closes the card when the friend leaves the roster, and does not reopen it on their return", async () => {
    const { bridge } = await renderHome();
    fireEvent.click(friendsButton());
    press("Профиль @mira");
    // The pane's own poll answers first, with the old roster.
    await settle();
    scriptPolls(bridge, iva, roster({ friends: [lev] }));
    act(() => void window.dispatchEvent(new Event("focus")));
    await settle();
    expect(card()).toBeNull();
    scriptPolls(bridge);
    act(() => void window.dispatchEvent(new Event("focus")));
    await settle();
    expect(card()).toBeNull();
  });

  it("blocks the sign-out while a friend action runs", async () => {
    const { bridge } = await renderHome();
    press("Настроить профиль");
    const signOut = document.querySelector(".sign-out") as HTMLButtonElement;
    expect(signOut.disabled).toBe(false);
    fireEvent.click(friendsButton());
    const held = bridge.hold("friend_action");
    fireEvent.click(screen.getByRole("button", { name: "Принять" }));
    await held.called;
    expect(signOut.disabled).toBe(true);
    await act(async () => held.resolve(null));
    await settle();
    expect(signOut.disabled).toBe(false);
    expect(screen.getByRole("status").textContent).toBe("Теперь вы друзья");
  });

  it("keeps an unsaved profile draft across panes", async () => {
    await renderHome();
    press("Настроить профиль");
    const name = () => screen.getByLabelText("Имя", { selector: "input" }) as HTMLInputElement;
    fireEvent.change(name(), { target: { value: "Ива К." } });
    fireEvent.click(friendsButton());
    press("Настроить профиль");
    expect(name().value).toBe("Ива К.");
  });
});
