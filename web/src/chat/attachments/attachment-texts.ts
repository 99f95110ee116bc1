// The texts of received attachments and the photo viewer.
export const attachmentTexts = {
  openPhoto: "Открыть фотографию ",
  watch: "Смотреть",
  watchLabel: "Смотреть ",
  watchTooltip: "Смотреть видео",
  loading: "Загрузка…",
  file: "Файл",
  download: "Скачать",
  downloadLabel: "Скачать ",
  downloading: "Скачиваем…",
  savedTo: "Загрузки",
  savedPath: " → Korvel Zari →",
  retry: " Повторить",
  loadAgain: "Загрузить ещё раз",
  detailSeparator: " · ",
} as const;

export const viewerTexts = {
  label: "Просмотр фотографии ",
  fitPhoto: "Вписать фотографию",
  doubleSize: "Двойной масштаб",
  close: "Закрыть",
  closeTooltip: "Закрыть (Esc)",
  zoom: "Масштаб",
  zoomOut: "Уменьшить",
  zoomOutTooltip: "Уменьшить (−)",
  fit: "Вписать в окно",
  fitTooltip: "Вписать в окно (0)",
  zoomIn: "Увеличить",
  zoomInTooltip: "Увеличить (+)",
} as const;

// Where the host put a downloaded file, as the user finds it.
export const savedText = (name: string): string =>
  `${attachmentTexts.savedTo}${attachmentTexts.savedPath} ${name}`;

// The ending a user recognises a file by, or the generic word when the name has none worth showing.
export function extensionLabel(name: string): string {
  const ending = /\.([\p{L}\p{N}]{1,6})$/u.exec(name);
  return ending ? ending[1]!.toUpperCase() : attachmentTexts.file;
}
