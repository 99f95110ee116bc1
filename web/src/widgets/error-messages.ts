import { passwordLimits } from "./password-limits";

// The shared texts for error codes. Features with texts of their own keep separate tables beside this one.
export const errorMessages = {
  chat_unavailable: "Диалог или сообщение больше недоступны.",
  invalid_message: "Проверь текст сообщения и повтори попытку.",
  invalid_media: "Прикрепи непустой файл размером до 50 МБ.",
  save_failed: "Не удалось сохранить файл. Проверь место на устройстве.",
  invalid_nickname: "В нике нужно от 3 до 24 латинских букв, цифр или знаков _.",
  invalid_display_name: "Укажи имя от 1 до 32 символов.",
  invalid_password: `Пароль должен содержать от ${passwordLimits.min} до ${passwordLimits.max} символов.`,
  invalid_invite: "Код приглашения неверный, уже использован или истёк.",
  invalid_credentials: "Неверный ник или пароль. Попробуй ещё раз.",
  nickname_taken: "Этот ник уже занят. Выбери другой.",
  rate_limited: "Слишком много попыток. Попробуй через минуту.",
  offline: "Нет связи с сервером. Проверь подключение и повтори попытку.",
  invalid_status: "Выбери один из статусов.",
  invalid_avatar: "Выбери одного из шести персонажей.",
  not_found: "Игрок с таким ником не найден.",
  conflict: "Заявка уже изменилась. Проверь список друзей.",
  invalid_target: "Нельзя отправить заявку этому игроку.",
  internal: "Не удалось выполнить запрос. Попробуй ещё раз.",
} as const;

export type ErrorMessageCode = keyof typeof errorMessages;

// A bridge failure may be any value: a code, a shell text, or something thrown that is no text at all. Only
// the table's own keys have a text of their own ("toString" is not one), everything else reads as "internal".
export function errorMessage(code: unknown): string {
  if (typeof code === "string" && Object.hasOwn(errorMessages, code)) {
    return errorMessages[code as ErrorMessageCode];
  }
  return errorMessages.internal;
}
