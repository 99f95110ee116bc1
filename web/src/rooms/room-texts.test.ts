import { describe, expect, it } from "vitest";

import { roomErrorMessage } from "./room-texts";

describe("roomErrorMessage", () => {
  it.each([
    ["a room code", "room_full", "В голосовом канале нет свободных мест."],
    [
      "a room code the shared table words otherwise",
      "invalid_message",
      "В сообщении должно быть от 1 до 2000 символов.",
    ],
    ["a shared code", "offline", "Нет связи с сервером. Проверь подключение и повтори попытку."],
    ["an unknown code", "bad_request", "Не удалось выполнить запрос. Попробуй ещё раз."],
    ["an inherited property name", "toString", "Не удалось выполнить запрос. Попробуй ещё раз."],
    ["no text at all", 409, "Не удалось выполнить запрос. Попробуй ещё раз."],
  ])("reads %s", (_name, code, text) => {
    expect(roomErrorMessage(code)).toBe(text);
  });
});
