import { describe, expect, it } from "vitest";

import { errorMessage, errorMessages } from "./error-messages";

const INTERNAL = "Не удалось выполнить запрос. Попробуй ещё раз.";

describe("errorMessage", () => {
  it.each([
    ["offline", "Нет связи с сервером. Проверь подключение и повтори попытку."],
    ["invalid_credentials", "Неверный ник или пароль. Попробуй ещё раз."],
    ["invalid_password", "Пароль должен содержать от 6 до 128 символов."],
    ["rate_limited", "Слишком много попыток. Попробуй через минуту."],
    ["internal", INTERNAL],
  ])("gives the table's text for %s", (code, text) => {
    expect(errorMessage(code)).toBe(text);
  });

  it.each([
    ["a code the table lacks", "unauthorized"],
    ["a server code nobody knows", "teapot"],
    ["an inherited property name", "toString"],
    ["the prototype key", "__proto__"],
    ["a shell refusal text", "command login not allowed for window main"],
    ["the empty text", ""],
    ["a number", 404],
    ["null", null],
    ["undefined", undefined],
    ["an Error object", new Error("offline")],
  ])("reads %s as the internal text", (_name, failure) => {
    expect(errorMessage(failure)).toBe(INTERNAL);
  });

  it("has exactly the eighteen shared codes", () => {
    expect(Object.keys(errorMessages).sort()).toEqual(
      [
        "chat_unavailable",
        "invalid_message",
        "invalid_media",
        "save_failed",
        "invalid_nickname",
        "invalid_display_name",
        "invalid_password",
        "invalid_invite",
        "invalid_credentials",
        "nickname_taken",
        "rate_limited",
        "offline",
        "invalid_status",
        "invalid_avatar",
        "not_found",
        "conflict",
        "invalid_target",
        "internal",
      ].sort(),
    );
  });
});
