import { errorMessage } from "../widgets/error-messages";

// The rooms' own texts for the server's room codes; every other code reads as the shared table says.
export const roomErrorTexts = {
  room_unavailable: "Нет доступа к комнате или каналу. Обнови список.",
  room_forbidden: "Управлять комнатой может только владелец.",
  room_full: "В голосовом канале нет свободных мест.",
  conflict: "Данные изменились или это имя уже занято.",
  invalid_room: "Проверь название комнаты.",
  invalid_channel: "Проверь название и настройки канала.",
  invalid_message: "В сообщении должно быть от 1 до 2000 символов.",
  invalid_target: "Выбери друга из списка.",
  slowmode: "Слишком быстро. Дождись конца паузы и попробуй снова.",
  read_only: "В этот канал может писать только владелец.",
} as const;

export type RoomErrorCode = keyof typeof roomErrorTexts;

export function roomErrorMessage(code: unknown): string {
  if (typeof code === "string" && Object.hasOwn(roomErrorTexts, code)) {
    return roomErrorTexts[code as RoomErrorCode];
  }
  return errorMessage(code);
}

// A failed state poll keeps the last list and says so.
export const ROOMS_SYNC_FAILED = "Не удалось загрузить комнаты.";
