import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { StrictMode } from "react";
import { describe, expect, it, vi } from "vitest";

import { installFakeBridge, type FakeBridge } from "../test/fake-bridge";
import { App } from "./App";
import type { SignedInRootProps } from "./SignedInRoot";

// The signed-in root stands in as a record of the props the shell hands it, plus the warning bar's button, so
// the flow's callbacks can be driven the way the home's stores and buttons drive them.
const home = vi.hoisted(() => ({ props: undefined as SignedInRootProps | undefined, mounts: 0 }));
vi.mock("./SignedInRoot", async () => {
  const { createElement, useEffect } = await import("react");
  return {
    SignedInRoot(props: SignedInRootProps) {
      home.props = props;
      useEffect(() => {
        home.mounts += 1;
      }, []);
      return createElement(
        "div",
        { className: "screen home" },
        createElement("span", { className: "who" }, props.initial.nickname),
        props.notice &&
          createElement(
            "div",
            { className: "warning", role: "alert" },
            props.notice,
            createElement("button", { type: "button", onClick: props.dismiss }, "Закрыть"),
          ),
      );
    },
  };
});

const iva = {
  id: "6b1f7a8e-2c3d-4e5f-8a9b-0c1d2e3f4a5b",
  nickname: "iva_1",
  display_name: "Ива",
  avatar_id: 3,
  status: "online" as const,
};
const lev = { ...iva, id: "0f6e7c1a-7b2d-4c3e-9f4a-5b6c7d8e9f0a", nickname: "lev_2", display_name: "Лев" };
const INVITE = "0123456789abcdef0123456789abcdef";

const TEXTS = {
  notSaved: "Сессия доступна до закрытия приложения. Не удалось сохранить вход в системном хранилище.",
  offline: "Нет связи с сервером. Проверь подключение и повтори попытку.",
  restoreFailed: "Не удалось восстановить сессию. Войди снова.",
  logoutUnconfirmed: "Сервер не подтвердил выход. Проверь подключение.",
  expired: "Сессия истекла. Войди снова.",
};

const signedIn = () => document.querySelector(".who")?.textContent ?? null;
const accountPanel = () => screen.queryByRole("region", { name: "Аккаунт" });
const alertText = () => screen.queryByRole("alert")?.textContent ?? "";
const field = (label: string) => screen.getByLabelText(label, { selector: "input" }) as HTMLInputElement;
const type = (label: string, value: string) => fireEvent.input(field(label), { target: { value } });
const submit = () => fireEvent.click(document.querySelector("form.auth button[type=submit]")!);
const heroLabel = () => document.querySelector(".hero-label")!.textContent;
const heroFigure = () => document.querySelector(".hero .character")!.getAttribute("src");

async function startSignedOut(bridge: FakeBridge) {
  bridge.answer("restore_session", null);
  render(<App />);
  await screen.findByRole("heading", { name: "Вход в аккаунт" });
}

async function signIn(bridge: FakeBridge, user = iva) {
  bridge.answer("login", user);
  type("Ник", user.nickname);
  type("Пароль", "secret1");
  submit();
  await waitFor(() => expect(signedIn()).toBe(user.nickname));
}

describe("App start", () => {
  it.each([
    ["a remembered user", { answer: iva }, { user: "iva_1", alert: "" }],
    ["null", { answer: null }, { user: null, alert: "" }],
    ["offline", { fail: "offline" }, { user: null, alert: TEXTS.offline }],
    ["internal", { fail: "internal" }, { user: null, alert: TEXTS.restoreFailed }],
    ["a server code", { fail: "rate_limited" }, { user: null, alert: TEXTS.restoreFailed }],
    [
      "a shell refusal text",
      { fail: "command restore_session not allowed" },
      { user: null, alert: TEXTS.restoreFailed },
    ],
  ])("restore_session answering %s", async (_name, outcome, expected) => {
    const bridge = installFakeBridge();
    if ("fail" in outcome) bridge.fail("restore_session", outcome.fail);
    else bridge.answer("restore_session", outcome.answer);
    render(<App />);
    await waitFor(() => expect(screen.queryByText("Подключение…")).toBeNull());
    expect(signedIn()).toBe(expected.user);
    if (expected.user === null) {
      expect(accountPanel()).not.toBeNull();
      expect(field("Ник")).toBeTruthy();
    } else {
      expect(home.props!.initial).toEqual(iva);
      expect(accountPanel()).toBeNull();
    }
    expect(alertText()).toBe(expected.alert);
    expect(document.querySelector("main.shell")).not.toBeNull();
  });

  it("shows only the connecting status until the restore settles", async () => {
    const bridge = installFakeBridge();
    const held = bridge.hold("restore_session");
    render(<App />);
    await held.called;
    expect(accountPanel()!.querySelector("[role=status]")?.textContent).toBe("Подключение…");
    expect(document.querySelector("form")).toBeNull();
    expect(document.querySelector(".city")).not.toBeNull();
    await act(async () => held.resolve(null));
    expect(document.querySelector("form.auth.login")).not.toBeNull();
  });

  it("asks to restore exactly once, also under the development double mount", async () => {
    const bridge = installFakeBridge();
    bridge.answer("restore_session", null);
    render(
      <StrictMode>
        <App />
      </StrictMode>,
    );
    await screen.findByRole("heading", { name: "Вход в аккаунт" });
    expect(bridge.callsOf("restore_session")).toEqual([{}]);
  });
});

describe("App session-not-saved", () => {
  it("warns on the home when the sign-in could not be stored, until Закрыть", async () => {
    const bridge = installFakeBridge();
    await startSignedOut(bridge);
    await waitFor(() => expect(bridge.listenerCount("session-not-saved")).toBe(1));
    const held = bridge.hold("login");
    type("Ник", "iva_1");
    type("Пароль", "secret1");
    submit();
    await held.called;
    // The host sends the event before it answers the sign-in.
    act(() => bridge.emit("session-not-saved", null));
    await act(async () => held.resolve(iva));
    expect(signedIn()).toBe("iva_1");
    expect(alertText()).toBe(`${TEXTS.notSaved}Закрыть`);
    fireEvent.click(screen.getByRole("button", { name: "Закрыть" }));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("still signs in when the host refuses the subscription", async () => {
    const bridge = installFakeBridge({ refuseListen: "event listening not allowed" });
    await startSignedOut(bridge);
    await signIn(bridge);
    expect(alertText()).toBe("");
  });

  it("stops listening when the page root goes away", async () => {
    const bridge = installFakeBridge();
    bridge.answer("restore_session", null);
    const { unmount } = render(<App />);
    await waitFor(() => expect(bridge.listenerCount("session-not-saved")).toBe(1));
    unmount();
    expect(bridge.listenerCount("session-not-saved")).toBe(0);
    await waitFor(() => expect(bridge.callsOf("plugin:event|unlisten")).toHaveLength(1));
  });
});

describe("App sign-out and expiry", () => {
  it("signs out after the server confirmed, with an empty message line", async () => {
    const bridge = installFakeBridge();
    await startSignedOut(bridge);
    await signIn(bridge);
    bridge.answer("logout", null);
    await act(async () => home.props!.onLogout());
    expect(signedIn()).toBeNull();
    expect(bridge.callsOf("logout")).toEqual([{}]);
    expect(alertText()).toBe("");
  });

  it("signs out anyway when logout fails, and says the server did not confirm", async () => {
    const bridge = installFakeBridge();
    await startSignedOut(bridge);
    await signIn(bridge);
    act(() => bridge.emit("session-not-saved", null));
    expect(home.props!.notice).toBe(TEXTS.notSaved);

    const held = bridge.hold("logout");
    act(() => void home.props!.onLogout());
    await held.called;
    expect(home.props!.signingOut).toBe(true);
    expect(home.props!.notice).toBe("");

    await act(async () => held.reject("offline"));
    expect(signedIn()).toBeNull();
    expect(alertText()).toBe(TEXTS.logoutUnconfirmed);
    // The next user starts with a sign-out that is no longer running.
    await signIn(bridge, lev);
    expect(home.props!.signingOut).toBe(false);
  });

  it("runs the signed-in tree's last step before logout, and signs out even when that step fails", async () => {
    const bridge = installFakeBridge();
    await startSignedOut(bridge);
    await signIn(bridge);
    bridge.answer("logout", null);
    let finish!: (failure: string) => void;
    const last = vi.fn(() => new Promise<void>((_resolve, reject) => (finish = reject)));
    act(() => void home.props!.onLogout(last));
    expect(last).toHaveBeenCalledTimes(1);
    expect(home.props!.signingOut).toBe(true);
    await act(async () => {});
    expect(bridge.callsOf("logout")).toEqual([]);
    await act(async () => finish("offline"));
    expect(bridge.callsOf("logout")).toEqual([{}]);
    expect(signedIn()).toBeNull();
  });

  it("takes an unauthorized answer during a sign-out for the sign-out, not for an expiry", async () => {
    const bridge = installFakeBridge();
    await startSignedOut(bridge);
    await signIn(bridge);
    const held = bridge.hold("logout");
    act(() => void home.props!.onLogout());
    await held.called;
    // A poll of the home fails because the host has already dropped the session.
    act(() => home.props!.onExpired());
    await act(async () => held.resolve(null));
    expect(signedIn()).toBeNull();
    expect(alertText()).toBe("");
  });

  it("returns to sign-in on expiry with the first avatar and no command sent", async () => {
    const bridge = installFakeBridge();
    await startSignedOut(bridge);
    fireEvent.click(screen.getByRole("button", { name: "Создать аккаунт" }));
    fireEvent.click(screen.getByRole("radio", { name: "Снежная" }));
    type("Ник", "iva_1");
    type("Имя", "Ива");
    type("Пароль", "secret1");
    type("Код приглашения", INVITE);
    expect(heroFigure()).toBe("/art/player-3.svg");
    expect(heroLabel()).toBe("Ива");
    bridge.answer("register", iva);
    submit();
    await waitFor(() => expect(signedIn()).toBe("iva_1"));
    expect(bridge.callsOf("register")[0]).toMatchObject({ input: { avatar_id: 3, display_name: "Ива" } });

    const before = bridge.calls.length;
    act(() => home.props!.onExpired());
    expect(signedIn()).toBeNull();
    expect(alertText()).toBe(TEXTS.expired);
    expect(bridge.calls.slice(before)).toEqual([]);
    expect(heroFigure()).toBe("/art/player-1.svg");
    expect(heroLabel()).toBe("ВЫ");

    // The notice goes with the first keystroke.
    type("Ник", "i");
    expect(alertText()).toBe("");
    fireEvent.click(screen.getByRole("button", { name: "Создать аккаунт" }));
    expect((screen.getByRole("radio", { name: "Красный" }) as HTMLInputElement).checked).toBe(true);
  });

  it("gives another user a fresh signed-in tree", async () => {
    const bridge = installFakeBridge();
    await startSignedOut(bridge);
    await signIn(bridge);
    const mounts = home.mounts;
    bridge.answer("logout", null);
    await act(async () => home.props!.onLogout());
    await signIn(bridge, lev);
    expect(home.mounts).toBe(mounts + 1);
    expect(home.props!.initial).toEqual(lev);
  });
});

describe("App scene and registration", () => {
  it("shows the typed name again on returning to registration; sign-in resets the avatar", async () => {
    const bridge = installFakeBridge();
    await startSignedOut(bridge);
    expect(heroLabel()).toBe("ВЫ");
    fireEvent.click(screen.getByRole("button", { name: "Создать аккаунт" }));
    type("Имя", "  Ива ");
    fireEvent.click(screen.getByRole("radio", { name: "Космос" }));
    expect(heroLabel()).toBe("Ива");
    expect(heroFigure()).toBe("/art/player-5.svg");

    fireEvent.click(screen.getByRole("button", { name: "Уже есть аккаунт? Войти" }));
    expect(heroLabel()).toBe("ВЫ");
    expect(heroFigure()).toBe("/art/player-1.svg");

    fireEvent.click(screen.getByRole("button", { name: "Создать аккаунт" }));
    expect(heroLabel()).toBe("Ива");
    expect(heroFigure()).toBe("/art/player-1.svg");
  });
});
