export const callMediaTexts = {
  network: "Не удалось подключиться к медиасерверу.",
  switchFailed: "Не удалось переключить микрофон. Выбери другой вход или нажми ↻.",
  playbackRefused: "Разреши воспроизведение звука.",
} as const;
