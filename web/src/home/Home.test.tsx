import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { SignedInRoot, type SignedInRootProps } from "../shell/SignedInRoot";
import { installFakeBridge } from "../test/fake-bridge";
import type { User } from "../widgets/user";

const ива: User = { id: "u-1", nickname: "iva_k", display_name: "Ива", avatar_id: 3, status: "online" };

// The home runs under the signed-in root, which gives it a social store polling a scripted host.
function renderHome(props: Partial<SignedInRootProps> = {}) {
  const bridge = installFakeBridge();
  bridge.answer("get_profile", ива);
  bridge.answer("get_friends", {
    friends: [],
    incoming: [],
    outgoing: [],
    can_invite: false,
    online_ids: [],
  });
  const all: SignedInRootProps = {
    initial: ива,
    notice: "",
    dismiss: vi.fn(),
    signingOut: false,
    onLogout: vi.fn(),
    onExpired: vi.fn(),
    ...props,
  };
  const view = render(<SignedInRoot {...all} />);
  return { ...all, ...view };
}

function setClipboard(writeText: ((text: string) => Promise<void>) | undefined) {
  Object.defineProperty(navigator, "clipboard", {
    configurable: true,
    value: writeText ? { writeText } : undefined,
  });
}

afterEach(() => {
  setClipboard(undefined);
  vi.useRealTimers();
});

const current = () =>
  [...document.querySelectorAll('[aria-current="page"]')].map(
    (element) => element.getAttribute("aria-label") ?? element.textContent,
  );

describe("Home layout", () => {
  it("lays out the rail, the divider and the space", () => {
    const { container } = renderHome();
    const home = container.querySelector(".screen.home")!;
    expect([...home.children].map((child) => child.className)).toEqual(["rail", "rail-divider", "space"]);
    const rail = screen.getByRole("complementary");
    expect(rail.id).toBe("navigation-rail");
    expect(screen.getByRole("button", { name: "На главную" }).getAttribute("title")).toBe(
      "Korvel Zari · Моя карта",
    );
    expect(screen.getByRole("img", { name: "Korvel Zari" }).getAttribute("src")).toBe("/art/badge.svg");
    const nav = screen.getByRole("navigation", { name: "Разделы" });
    expect(
      within(nav)
        .getAllByRole("button")
        .map((button) => button.textContent),
    ).toEqual(["Комнаты", "Чаты", "Друзья"]);
    expect([...nav.querySelectorAll(".art")].map((art) => art.className.replace("art ", ""))).toEqual([
      "art-home",
      "art-chat",
      "art-people",
    ]);
  });

  it("shows the signed-in user on the own card", () => {
    renderHome();
    const card = screen.getByRole("button", { name: "Настроить профиль" });
    expect(card.getAttribute("title")).toBe("Настроить профиль");
    expect(card.textContent).toBe("Ива@iva_k");
  });
});

describe("Home navigation", () => {
  it.each([
    ["the start", [], "На главную"],
    ["Чаты", ["Чаты"], "Чаты"],
    ["Комнаты", ["Комнаты"], "Комнаты"],
    ["Друзья", ["Друзья"], "Друзья"],
    ["a second press of a section", ["Чаты", "Чаты"], "Чаты"],
    ["the own card", ["Друзья", "Настроить профиль"], "Настроить профиль"],
    ["the brand after a section", ["Комнаты", "На главную"], "На главную"],
  ])("marks the pane of %s as current", (_name, presses, marked) => {
    renderHome();
    for (const name of presses) fireEvent.click(screen.getByRole("button", { name }));
    expect(current()).toEqual([marked]);
  });

  it("keeps the profile area mounted and shows it only on the profile pane", () => {
    const { container } = renderHome();
    const area = container.querySelector(".profile-area") as HTMLElement;
    expect(area.hidden).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Настроить профиль" }));
    expect(area.hidden).toBe(false);
    fireEvent.click(screen.getByRole("button", { name: "Чаты" }));
    expect(container.querySelector(".profile-area")).toBe(area);
    expect(area.hidden).toBe(true);
  });
});

describe("Home warning bar", () => {
  it("shows the notice with a button that dismisses it", () => {
    const { dismiss } = renderHome({ notice: "Сессия доступна до закрытия приложения." });
    const warning = screen.getByRole("alert");
    expect(warning.className).toBe("warning");
    expect(warning.textContent).toBe("Сессия доступна до закрытия приложения.Закрыть");
    fireEvent.click(within(warning).getByRole("button", { name: "Закрыть" }));
    expect(dismiss).toHaveBeenCalledTimes(1);
  });

  it("is absent without a notice", () => {
    renderHome();
    expect(screen.queryByRole("alert")).toBeNull();
  });
});

describe("Home sign-out", () => {
  it.each([
    [false, "Выйти из аккаунта", false],
    [true, "Выход…", true],
  ])("with signingOut %s reads %j and is disabled: %s", (signingOut, text, disabled) => {
    const { onLogout } = renderHome({ signingOut });
    const button = document.querySelector(".sign-out") as HTMLButtonElement;
    expect(button.textContent).toBe(text);
    expect(button.disabled).toBe(disabled);
    fireEvent.click(button);
    expect(onLogout).toHaveBeenCalledTimes(disabled ? 0 : 1);
  });
});

describe("Home nickname copy", () => {
  const copyButton = () => screen.getByRole("button", { name: "Скопировать ник" });
  const renderProfile = () => {
    const view = renderHome();
    fireEvent.click(screen.getByRole("button", { name: "Настроить профиль" }));
    return view;
  };

  it("puts @nickname on the clipboard and says so for two seconds", async () => {
    vi.useFakeTimers();
    const writeText = vi.fn(async () => {});
    setClipboard(writeText);
    renderProfile();
    fireEvent.click(copyButton());
    await act(async () => {});
    expect(writeText).toHaveBeenCalledWith("@iva_k");
    expect(copyButton().textContent).toBe("Ник скопирован");
    expect(copyButton().getAttribute("title")).toBe("Скопировать ник");
    act(() => vi.advanceTimersByTime(1999));
    expect(copyButton().textContent).toBe("Ник скопирован");
    act(() => vi.advanceTimersByTime(1));
    expect(copyButton().textContent).toBe("Скопировать ник");
  });

  it("counts the two seconds from the last copy", async () => {
    vi.useFakeTimers();
    setClipboard(vi.fn(async () => {}));
    renderProfile();
    fireEvent.click(copyButton());
    await act(async () => {});
    act(() => vi.advanceTimersByTime(1500));
    fireEvent.click(copyButton());
    await act(async () => {});
    act(() => vi.advanceTimersByTime(1500));
    expect(copyButton().textContent).toBe("Ник скопирован");
    act(() => vi.advanceTimersByTime(500));
    expect(copyButton().textContent).toBe("Скопировать ник");
  });

  it.each([
    [
      "refuses",
      () => setClipboard(vi.fn(async () => Promise.reject(new DOMException("no", "NotAllowedError")))),
    ],
    ["does not exist", () => setClipboard(undefined)],
  ])("tells how to copy by hand when the clipboard %s", async (_name, setUp) => {
    vi.useFakeTimers();
    setUp();
    renderProfile();
    fireEvent.click(copyButton());
    await act(async () => {});
    const toast = screen.getByRole("status");
    expect(toast.className).toBe("toast");
    expect(toast.textContent).toBe("Выдели ник и скопируй его сочетанием клавиш.");
    expect(copyButton().textContent).toBe("Скопировать ник");
    act(() => vi.advanceTimersByTime(3000));
    expect(screen.queryByRole("status")).toBeNull();
  });
});
