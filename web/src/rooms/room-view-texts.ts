// The texts of the room list, the room dialogs, the channel list, pane and editor. Error codes read through
// roomErrorMessage.

export const roomDialogTexts = {
  close: "Закрыть",
  cancel: "Отмена",
  confirm: "Подтвердить",
} as const;

export const roomListTexts = {
  heading: "Комнаты",
  create: "Создать комнату",
  search: "Поиск комнат",
  enter: "Войти",
  decline: "Отклонить",
  refresh: "Обновить список",
  notFound: "Комната не найдена",
  inVoice: " · в голосе",
} as const;

export const invitedBy = (nickname: string) => `Приглашает @${nickname}`;
export const declineLabel = (name: string) => `Отклонить приглашение в ${name}`;
export const roomCounts = (members: number, channels: number) => `${members} уч. · ${channels} кан.`;

export const newRoomTexts = {
  title: "Новая комната",
  name: "Название комнаты",
  placeholder: "Например, Ночная смена",
  note: "Внутри уже будут текстовый и голосовой каналы. Друзья смогут войти по твоему приглашению и увидеть всю историю.",
  submit: "Создать комнату",
} as const;

export const membersTexts = {
  settingsTitle: "Настройки комнаты",
  membersTitle: "Участники",
  name: "Название комнаты",
  rename: "Сохранить название",
  ownerDetail: "Владелец · @",
  kick: "Исключить",
  inviteHeading: "Пригласить друзей",
  inviteNote: "Участники получат доступ ко всем каналам и истории комнаты.",
  allHere: "Все друзья уже здесь.",
  noFriends: "Добавь друзей на вкладке «Друзья».",
  revoke: "Отозвать",
  invite: "Пригласить",
  outsider: "Приглашение вне списка друзей",
  delete: "Удалить комнату",
  leave: "Покинуть комнату",
  revokeQuestion: "Отозвать приглашение?",
} as const;

export const deleteRoomQuestion = (name: string) =>
  `Удалить «${name}» вместе со всеми каналами и перепиской? Это действие нельзя отменить.`;
export const leaveRoomQuestion = (name: string) =>
  `Покинуть «${name}»? Чтобы вернуться, понадобится новое приглашение.`;
export const kickQuestion = (nickname: string) => `Исключить @${nickname} из комнаты?`;
export const membersHeading = (name: string, count: number) => `${name} · ${count}`;

export const channelListTexts = {
  create: "Создать канал",
  settings: "Настройки комнаты",
  unnamed: "Каналы",
  noCategory: "Без категории",
  channelSettings: "Настройки канала",
} as const;

export const addToGroupLabel = (category: string) =>
  `Добавить канал · ${category === "" ? channelListTexts.noCategory : category}`;

export const channelPaneTexts = {
  members: "Участники",
  invite: "Пригласить",
  inVoice: " В голосе · ",
  kbps: " кбит/с",
  switchTitle: "Сменить разговор?",
  switchGo: "Перейти",
  noChannels: "Пока нет каналов",
  ownerHint: "Нажми «Создать канал» в меню комнаты.",
  memberHint: "Владелец может создать новый канал.",
  broadcast: "Показывает экран",
} as const;

export const shortcutTitle = (name: string) => `Открыть голосовой канал «${name}»`;
export const shortcutLabel = (name: string) => `Открыть голосовой канал ${name}`;
export const switchQuestion = (name: string) =>
  `При переходе в «${name}» ты покинешь текущий голосовой канал.`;

export const channelEditorTexts = {
  editTitle: "Настройки канала",
  createTitle: "Новый канал",
  text: "Текстовый",
  voice: "Голосовой",
  kind: "Тип канала",
  name: "Название канала",
  voicePlaceholder: "Например, Отряд",
  textPlaceholder: "Например, тактика",
  category: "Категория",
  categoryPlaceholder: "Выбери или создай категорию",
  topic: "Тема канала",
  topicPlaceholder: "О чём здесь общаемся",
  userLimit: "Лимит мест",
  userLimitNote: "0 — без лимита, до 99",
  bitrateNote: "Для новых подключений",
  slowmode: "Пауза в чате, сек.",
  readOnly: "Только чтение",
  rulesNote: "Пауза и запрет писать не действуют на владельца. При нулевой паузе ограничений по времени нет.",
  save: "Сохранить",
  create: "Создать канал",
  delete: "Удалить канал",
} as const;

export const bitrateLabel = (value: number) => `Битрейт · ${value} кбит/с`;
export const deleteChannelQuestion = (name: string) =>
  `Удалить канал «${name}» и всю его переписку? Это действие нельзя отменить.`;
