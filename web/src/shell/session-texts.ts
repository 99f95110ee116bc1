import { errorMessages } from "../widgets/error-messages";

// The notice line's texts: the messages the session flow carries from one screen to the other.
export const sessionTexts = {
  notSaved: "Сессия доступна до закрытия приложения. Не удалось сохранить вход в системном хранилище.",
  restoreOffline: errorMessages.offline,
  restoreFailed: "Не удалось восстановить сессию. Войди снова.",
  logoutUnconfirmed: "Сервер не подтвердил выход. Проверь подключение.",
  expired: "Сессия истекла. Войди снова.",
  connecting: "Подключение…",
} as const;
