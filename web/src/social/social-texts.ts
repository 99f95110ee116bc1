import type { FriendAction, Relation } from "./social-records";

export const friendActionToasts: Readonly<Record<FriendAction, string>> = {
  request: "Заявка отправлена",
  cancel: "Заявка отменена",
  accept: "Теперь вы друзья",
  decline: "Заявка отклонена",
  remove: "Игрок удалён из друзей",
};

export const socialTexts = {
  wait: "Дождись завершения запроса.",
  profileSaved: "Профиль сохранён",
} as const;

// The note beside a search hit; a stranger gets the add button instead.
export const relationNotes: Readonly<Record<Exclude<Relation, "none">, string>> = {
  self: "Это твой профиль",
  friend: "Вы уже друзья",
  incoming: "Входящая заявка",
  outgoing: "Заявка отправлена",
};

// The roster's line when no friend is shown.
export const rosterTexts = {
  noMatch: "Никого не нашли",
  noFriends: "Здесь появятся твои друзья.",
  unavailable: "Список недоступен",
  loading: "Загружаем…",
} as const;

// The profile editor's note under the form.
export const profileNotes = {
  newNickname: "После сохранения входи по новому нику.",
  unsaved: "Есть несохранённые изменения",
  clean: "Статус меняется только вручную.",
} as const;

export const inviteTexts = {
  issuing: "Создаём код…",
  explain:
    "Отправь код другу для регистрации в Korvel Zari. Он действует 7 дней и подходит для одного аккаунта.",
  copied: "Код скопирован",
  copyByHand: "Выдели код и скопируй вручную.",
} as const;
