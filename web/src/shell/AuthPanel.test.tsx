import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import { installFakeBridge } from "../test/fake-bridge";
import { AuthPanel, type AuthPanelProps } from "./AuthPanel";

const INVITE = "0123456789abcdef0123456789ABCDEF";
const user = {
  id: "6b1f7a8e-2c3d-4e5f-8a9b-0c1d2e3f4a5b",
  nickname: "Iva_1",
  display_name: "Ива",
  avatar_id: 4,
  status: "online" as const,
};

function renderPanel(overrides: Partial<AuthPanelProps> = {}) {
  const props: AuthPanelProps = {
    onUser: vi.fn(),
    player: 1,
    choose: vi.fn(),
    notice: "",
    resetNotice: vi.fn(),
    setPreview: vi.fn(),
    ...overrides,
  };
  const view = render(<AuthPanel {...props} />);
  return { ...view, props };
}

const input = (label: string) => screen.getByLabelText(label, { selector: "input" }) as HTMLInputElement;

// An input event, as typing sends it: the input's own change handler and the form's input handler both see it.
function type(label: string, value: string) {
  fireEvent.input(input(label), { target: { value } });
}

const toRegistration = () => fireEvent.click(screen.getByRole("button", { name: "Создать аккаунт" }));
const form = () => document.querySelector("form.auth") as HTMLFormElement;
const submitButton = () => form().querySelector("button[type=submit]") as HTMLButtonElement;
const message = () => screen.queryByRole("alert")?.textContent ?? "";

interface Draft {
  nickname?: string;
  display?: string;
  password?: string;
  invite?: string;
}

function fill(draft: Draft) {
  if (draft.nickname !== undefined) type("Ник", draft.nickname);
  if (draft.display !== undefined) type("Имя", draft.display);
  if (draft.password !== undefined) type("Пароль", draft.password);
  if (draft.invite !== undefined) type("Код приглашения", draft.invite);
}

const labels = { nickname: "Ник", display: "Имя", password: "Пароль", invite: "Код приглашения" } as const;

function expectMarked(field: keyof typeof labels | null) {
  for (const [key, label] of Object.entries(labels)) {
    const element = screen.queryByLabelText(label, { selector: "input" });
    if (!element) continue;
    const marked = key === field;
    expect(element.getAttribute("aria-invalid"), label).toBe(marked ? "true" : null);
    expect(element.closest(".field")!.classList.contains("invalid"), label).toBe(marked);
  }
  if (field) expect(document.activeElement).toBe(input(labels[field]));
}

const goodLogin: Draft = { nickname: "iva_1", password: "secret1" };
const goodRegistration: Draft = { ...goodLogin, display: "Ива", invite: INVITE };

const NICKNAME_TEXT = "В нике нужно от 3 до 24 латинских букв, цифр или знаков _.";
const DISPLAY_TEXT = "Укажи имя от 1 до 32 символов.";
const PASSWORD_TEXT = "Пароль должен содержать от 6 до 128 символов.";

describe("AuthPanel checks before sending", () => {
  it.each<[string, "login" | "register", Draft, keyof typeof labels, string]>([
    ["a two-character nickname", "login", { ...goodLogin, nickname: "ab" }, "nickname", NICKNAME_TEXT],
    [
      "a nickname with Cyrillic letters",
      "login",
      { ...goodLogin, nickname: "ива" },
      "nickname",
      NICKNAME_TEXT,
    ],
    ["a nickname with a hyphen", "login", { ...goodLogin, nickname: "iva-1" }, "nickname", NICKNAME_TEXT],
    [
      "a 25-character nickname",
      "login",
      { ...goodLogin, nickname: "a".repeat(25) },
      "nickname",
      NICKNAME_TEXT,
    ],
    ["a lone @", "login", { ...goodLogin, nickname: "@" }, "nickname", NICKNAME_TEXT],
    ["two leading @", "login", { ...goodLogin, nickname: " @@iva" }, "nickname", NICKNAME_TEXT],
    ["an empty password", "login", { ...goodLogin, password: "" }, "password", "Введи пароль."],
    ["a 5-code-point password", "login", { ...goodLogin, password: "12345" }, "password", PASSWORD_TEXT],
    [
      "five astral characters",
      "login",
      { ...goodLogin, password: "😀".repeat(5) },
      "password",
      PASSWORD_TEXT,
    ],
    [
      "a 129-code-point password",
      "login",
      { ...goodLogin, password: "p".repeat(129) },
      "password",
      PASSWORD_TEXT,
    ],
    ["a blank display name", "register", { ...goodRegistration, display: "   " }, "display", DISPLAY_TEXT],
    [
      "a 33-code-point name",
      "register",
      { ...goodRegistration, display: "я".repeat(33) },
      "display",
      DISPLAY_TEXT,
    ],
    [
      "an invite of 31 digits",
      "register",
      { ...goodRegistration, invite: INVITE.slice(1) },
      "invite",
      "Вставь код из приглашения целиком.",
    ],
    [
      "an invite with a letter beyond f",
      "register",
      { ...goodRegistration, invite: `g${INVITE.slice(1)}` },
      "invite",
      "Вставь код из приглашения целиком.",
    ],
    [
      "an invite with a dot between groups",
      "register",
      { ...goodRegistration, invite: `${INVITE.slice(0, 16)}.${INVITE.slice(16)}` },
      "invite",
      "Вставь код из приглашения целиком.",
    ],
    // The checks run in a fixed order and only the first failure shows.
    [
      "a bad nickname and a blank name",
      "register",
      { ...goodRegistration, nickname: "x", display: "" },
      "nickname",
      NICKNAME_TEXT,
    ],
    [
      "a blank name and no password",
      "register",
      { ...goodRegistration, display: "", password: "" },
      "display",
      DISPLAY_TEXT,
    ],
    [
      "a short password and a partial invite",
      "register",
      { ...goodRegistration, password: "123", invite: "12" },
      "password",
      PASSWORD_TEXT,
    ],
  ])("refuses %s (%s) without calling the host", (_name, mode, draft, field, text) => {
    const bridge = installFakeBridge();
    renderPanel();
    if (mode === "register") toRegistration();
    fill(draft);
    fireEvent.click(submitButton());
    expect(message()).toBe(text);
    expectMarked(field);
    expect(bridge.callsOf("login")).toEqual([]);
    expect(bridge.callsOf("register")).toEqual([]);
  });
});

describe("AuthPanel sends", () => {
  it.each<[string, "login" | "register", Draft, { player?: number; forget?: boolean }, object]>([
    [
      "the nickname without its @, upper case kept",
      "login",
      { nickname: "@Iva_1", password: "secret1" },
      {},
      { input: { nickname: "Iva_1", password: "secret1" }, remember: true },
    ],
    [
      "a trimmed nickname and the password exactly as typed",
      "login",
      { nickname: "  @iva_1 ", password: " pass word " },
      {},
      { input: { nickname: "iva_1", password: " pass word " }, remember: true },
    ],
    [
      "remember false once the box is cleared",
      "login",
      goodLogin,
      { forget: true },
      { input: { nickname: "iva_1", password: "secret1" }, remember: false },
    ],
    [
      "six astral characters as a valid password",
      "login",
      { ...goodLogin, password: "😀".repeat(6) },
      {},
      { input: { nickname: "iva_1", password: "😀".repeat(6) }, remember: true },
    ],
    [
      "a registration with a grouped invite, a trimmed name and the chosen avatar",
      "register",
      {
        nickname: "Iva_1",
        display: "  Ива Петрова ",
        password: "secret1",
        invite: " 01234567-89abcdef 01234567 89AB-CDEF ",
      },
      { player: 4 },
      {
        input: {
          invite: INVITE,
          nickname: "Iva_1",
          display_name: "Ива Петрова",
          password: "secret1",
          avatar_id: 4,
        },
        remember: true,
      },
    ],
    [
      "a 32-code-point astral display name",
      "register",
      { ...goodRegistration, display: "𝔸".repeat(32) },
      {},
      {
        input: {
          invite: INVITE,
          nickname: "iva_1",
          display_name: "𝔸".repeat(32),
          password: "secret1",
          avatar_id: 1,
        },
        remember: true,
      },
    ],
  ])("%s", async (_name, mode, draft, { player = 1, forget = false }, args) => {
    const bridge = installFakeBridge();
    bridge.answer(mode, user);
    const { props } = renderPanel({ player });
    if (mode === "register") toRegistration();
    fill(draft);
    if (forget) fireEvent.click(screen.getByLabelText("Запомнить меня"));
    fireEvent.click(submitButton());
    await waitFor(() => expect(props.onUser).toHaveBeenCalledWith(user));
    expect(bridge.callsOf(mode)).toEqual([args]);
  });

  it("empties the password and the invite after a successful call", async () => {
    const bridge = installFakeBridge();
    bridge.answer("register", user);
    const { props } = renderPanel();
    toRegistration();
    fill(goodRegistration);
    fireEvent.click(submitButton());
    await waitFor(() => expect(props.onUser).toHaveBeenCalledTimes(1));
    expect(input("Пароль").value).toBe("");
    expect(input("Код приглашения").value).toBe("");
    expect(input("Ник").value).toBe("iva_1");
  });
});

describe("AuthPanel failures from the host", () => {
  it.each<[string, "login" | "register", keyof typeof labels | null, string]>([
    ["invalid_invite", "register", "invite", "Код приглашения неверный, уже использован или истёк."],
    ["nickname_taken", "register", "nickname", "Этот ник уже занят. Выбери другой."],
    ["invalid_credentials", "login", "password", "Неверный ник или пароль. Попробуй ещё раз."],
    ["invalid_display_name", "register", "display", DISPLAY_TEXT],
    ["invalid_password", "register", "password", PASSWORD_TEXT],
    ["invalid_nickname", "login", "nickname", NICKNAME_TEXT],
    ["rate_limited", "login", null, "Слишком много попыток. Попробуй через минуту."],
    ["offline", "register", null, "Нет связи с сервером. Проверь подключение и повтори попытку."],
    ["unauthorized", "login", null, "Не удалось выполнить запрос. Попробуй ещё раз."],
    ["command register not allowed", "register", null, "Не удалось выполнить запрос. Попробуй ещё раз."],
  ])("%s in %s marks %s", async (code, mode, field, text) => {
    const bridge = installFakeBridge();
    bridge.fail(mode, code);
    const { props } = renderPanel();
    if (mode === "register") toRegistration();
    fill(mode === "register" ? goodRegistration : goodLogin);
    fireEvent.click(submitButton());
    await waitFor(() => expect(message()).toBe(text));
    // The field takes the focus once the request has ended, which may be a render after the message.
    await waitFor(() => expectMarked(field));
    expect(props.onUser).not.toHaveBeenCalled();
    expect(input("Ник").value).toBe("iva_1");
    // Only a wrong password is thrown away; everything else stays for the next try.
    expect(input("Пароль").value).toBe(code === "invalid_credentials" ? "" : "secret1");
    expect(submitButton().textContent).toBe(mode === "register" ? "Создать аккаунт" : "Войти");
  });

  it("hides a shown password again after invalid_credentials", async () => {
    const bridge = installFakeBridge();
    bridge.fail("login", "invalid_credentials");
    renderPanel();
    fill(goodLogin);
    fireEvent.click(screen.getByRole("button", { name: "Показать пароль" }));
    expect(input("Пароль").type).toBe("text");
    fireEvent.click(submitButton());
    await waitFor(() => expect(input("Пароль").type).toBe("password"));
    expect(screen.getByRole("button", { name: "Показать пароль" })).toBeTruthy();
  });
});

describe("AuthPanel while a request runs", () => {
  it("sends nothing for a second submit, even within the same tick", async () => {
    const bridge = installFakeBridge();
    const held = bridge.hold("login");
    const { props } = renderPanel();
    fill(goodLogin);
    act(() => {
      form().requestSubmit();
      form().requestSubmit();
    });
    await held.called;
    fireEvent.submit(form());
    expect(bridge.callsOf("login")).toHaveLength(1);
    expect(submitButton().textContent).toBe("Подключение…");
    expect(form().querySelector("fieldset")!.disabled).toBe(true);

    // The mode switch is locked as well.
    const switcher = screen.getByRole("button", { name: "Создать аккаунт" }) as HTMLButtonElement;
    expect(switcher.disabled).toBe(true);
    fireEvent.click(switcher);
    expect(screen.getByRole("heading").textContent).toBe("Вход в аккаунт");

    await act(async () => held.resolve(user));
    expect(props.onUser).toHaveBeenCalledWith(user);
    expect(submitButton().textContent).toBe("Войти");
    expect(bridge.callsOf("login")).toHaveLength(1);
  });

  it("takes a new submit once a failed request has ended", async () => {
    const bridge = installFakeBridge();
    const first = bridge.hold("login");
    renderPanel();
    fill(goodLogin);
    fireEvent.click(submitButton());
    await act(async () => first.reject("offline"));
    bridge.answer("login", user);
    fireEvent.click(submitButton());
    await waitFor(() => expect(bridge.callsOf("login")).toHaveLength(2));
  });
});

describe("AuthPanel form behaviour", () => {
  it("focuses the nickname at first and after each mode switch", () => {
    installFakeBridge();
    renderPanel();
    expect(document.activeElement).toBe(input("Ник"));
    toRegistration();
    expect(document.activeElement).toBe(input("Ник"));
    fireEvent.click(screen.getByRole("button", { name: "Уже есть аккаунт? Войти" }));
    expect(document.activeElement).toBe(input("Ник"));
  });

  it("drops a leading @ while typing", () => {
    installFakeBridge();
    renderPanel();
    type("Ник", "@iva");
    expect(input("Ник").value).toBe("iva");
  });

  it("shows the notice until a field error or any typing replaces it", () => {
    installFakeBridge();
    const { props, rerender } = renderPanel({ notice: "Сессия истекла. Войди снова." });
    expect(message()).toBe("Сессия истекла. Войди снова.");
    fireEvent.click(submitButton());
    expect(message()).toBe(NICKNAME_TEXT);
    type("Ник", "iv");
    expect(message()).toBe("Сессия истекла. Войди снова.");
    expect(props.resetNotice).toHaveBeenCalled();
    rerender(<AuthPanel {...props} notice="" />);
    expect(message()).toBe("");
  });

  it("keeps the emptied message line's room, unseen and unread, until the mode switches", () => {
    installFakeBridge();
    renderPanel();
    toRegistration();
    fireEvent.click(submitButton());
    type("Ник", "iva");
    expect(message()).toBe("");
    const room = form().querySelector(".error") as HTMLElement;
    expect([room.textContent, room.getAttribute("aria-hidden"), room.className]).toEqual([
      NICKNAME_TEXT,
      "true",
      "error spent",
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Уже есть аккаунт? Войти" }));
    expect(form().querySelector(".error")).toBeNull();
  });

  it("switching modes empties and hides the password, clears errors and sets the preview", () => {
    installFakeBridge();
    const { props } = renderPanel();
    toRegistration();
    expect(props.setPreview).toHaveBeenLastCalledWith("");
    type("Имя", "  Ива ");
    expect(props.setPreview).toHaveBeenLastCalledWith("Ива");
    type("Пароль", "secret1");
    fireEvent.click(screen.getByRole("button", { name: "Показать пароль" }));
    fireEvent.click(submitButton());
    expect(message()).toBe(NICKNAME_TEXT);

    vi.mocked(props.resetNotice).mockClear();
    fireEvent.click(screen.getByRole("button", { name: "Уже есть аккаунт? Войти" }));
    expect(screen.getByRole("heading").textContent).toBe("Вход в аккаунт");
    expect(input("Пароль").value).toBe("");
    expect(input("Пароль").type).toBe("password");
    expect(message()).toBe("");
    expect(props.resetNotice).toHaveBeenCalled();
    expect(props.setPreview).toHaveBeenLastCalledWith("");
    expect(props.choose).toHaveBeenLastCalledWith(1);

    toRegistration();
    expect(props.setPreview).toHaveBeenLastCalledWith("Ива");
    expect(input("Имя").value).toBe("  Ива ");
  });

  it("offers the six avatars in order and reports the choice", () => {
    installFakeBridge();
    const { props } = renderPanel({ player: 3 });
    toRegistration();
    const radios = screen.getAllByRole("radio") as HTMLInputElement[];
    expect(radios.map((radio) => radio.getAttribute("aria-label"))).toEqual([
      "Красный",
      "Ночной",
      "Снежная",
      "Кот",
      "Космос",
      "Мята",
    ]);
    expect(radios.map((radio) => radio.checked)).toEqual([false, false, true, false, false, false]);
    expect(radios[2]!.closest("label")!.querySelector(".icon")).not.toBeNull();
    fireEvent.click(screen.getByRole("radio", { name: "Мята" }));
    expect(props.choose).toHaveBeenLastCalledWith(6);
  });

  it("names the password placeholder and autocomplete by mode", () => {
    installFakeBridge();
    renderPanel();
    expect(input("Пароль").placeholder).toBe("Введи пароль");
    expect(input("Пароль").autocomplete).toBe("current-password");
    toRegistration();
    expect(input("Пароль").placeholder).toBe("Минимум 6 символов");
    expect(input("Пароль").autocomplete).toBe("new-password");
  });
});
