// The call bar's own texts; the finish and error tables are looked up by the server's reason and code.

export const callFinishTexts: Readonly<Record<string, string>> = {
  no_answer: "Нет ответа",
  declined: "Вызов отклонён",
  cancelled: "Вызов отменён",
  disconnected: "Связь с собеседником потеряна",
  ended: "Звонок завершён",
};
const FINISH_DEFAULT = "Звонок завершён";

export const callErrorTexts: Readonly<Record<string, string>> = {
  call_busy: "Участник уже разговаривает.",
  call_finished: "Вызов уже завершён.",
  chat_unavailable: "Звонок доступен только друзьям.",
  rate_limited: "Попробуй ещё раз через несколько секунд.",
};
const ERROR_DEFAULT = "Сервис звонков недоступен. Проверь соединение и попробуй ещё раз.";

// Own keys only, so a reason such as "constructor" gets the default text and not a function.
export const callFinishText = (reason: string): string =>
  Object.hasOwn(callFinishTexts, reason) ? callFinishTexts[reason]! : FINISH_DEFAULT;

export const callErrorText = (code: unknown): string =>
  typeof code === "string" && Object.hasOwn(callErrorTexts, code) ? callErrorTexts[code]! : ERROR_DEFAULT;

export const callTexts = {
  signalLost: "Соединение с сервисом звонков потеряно.",
  region: "Личный звонок",
  unknownPeer: "Собеседник",
  talking: "Разговор",
  noMicrophone: "Без микрофона",
  connectingAudio: "Подключение звука…",
  incoming: "Входящий звонок",
  waiting: "Ожидаем ответа…",
  accept: "Принять",
  connectMicrophone: "Подключить микрофон",
  unmute: "Включить микрофон",
  mute: "Выключить микрофон",
  enableSound: "Включить звук",
  decline: "Отклонить",
  hangUp: "Завершить",
  cancel: "Отменить вызов",
  closeMessage: "Закрыть сообщение о звонке",
  dial: "Позвонить",
} as const;
