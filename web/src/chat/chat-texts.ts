import type { User } from "../widgets/user";

// The chat's own texts; error codes read through the shared table of widgets/error-messages.
export const chatListTexts = {
  section: "Личные чаты",
  heading: "Чаты",
  newChat: "Новый чат",
  search: "Поиск по чатам",
  entries: "Диалоги",
  retry: "Повторить",
  loading: "Загружаем друзей…",
  noMatch: "Чаты не найдены",
  noFriends: "Добавь друга, чтобы начать переписку.",
  toFriends: "К друзьям",
} as const;

export const conversationTexts = {
  back: "Все чаты",
  call: "Позвонить",
  older: "Предыдущие сообщения",
  loading: "Загружаем переписку…",
  edited: "изменено · ",
  forwardedFrom: "Переслано от ",
  editing: "Редактирование",
  replyPrefix: "Ответ · ",
  cancelContext: "Отменить действие",
  message: "Сообщение",
  placeholder: "Сообщение…",
  filePlaceholder: "Подпись к файлу",
  attach: "Прикрепить файл до 50 МБ",
  attachInput: "Прикрепить медиа",
  removeFile: "Убрать вложение",
  oneFileAtATime: "Прикрепи один файл за раз.",
  dropTitle: "Отпусти файл, чтобы прикрепить",
  dropDetail: "Один файл до 50 МБ",
  send: "Отправить",
  save: "Сохранить",
  attachment: "Вложение",
} as const;

export const menuTexts = {
  label: "Действия с сообщением",
  reply: "Ответить",
  forward: "Переслать",
  edit: "Изменить",
} as const;

export const forwardTexts = {
  label: "Переслать сообщение",
  heading: "Кому переслать",
  cancel: "Отмена",
} as const;

export const emptyChatText = (peer: Pick<User, "display_name">): string =>
  `Начни диалог с ${peer.display_name}`;

export const forwardedText = (friend: Pick<User, "display_name">): string =>
  `Переслано · ${friend.display_name}`;
