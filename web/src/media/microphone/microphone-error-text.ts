// The audio panel's texts for a microphone that would not open, by the engine's error name.
const texts: Record<string, string> = {
  NotAllowedError:
    "Нет доступа к микрофону. Разреши его в настройках конфиденциальности системы и повтори тест.",
  SecurityError:
    "Нет доступа к микрофону. Разреши его в настройках конфиденциальности системы и повтори тест.",
  NotFoundError: "Микрофон недоступен. Выбери другой вход или системное устройство.",
  OverconstrainedError: "Микрофон недоступен. Выбери другой вход или системное устройство.",
};
const otherwise = "Не удалось запустить микрофон. Проверь подключение и повтори тест.";

export const errorName = (error: unknown): string =>
  typeof error === "object" && error !== null && typeof (error as { name?: unknown }).name === "string"
    ? (error as { name: string }).name
    : "";

export const microphoneErrorText = (error: unknown): string =>
  (Object.hasOwn(texts, errorName(error)) && texts[errorName(error)]) || otherwise;
