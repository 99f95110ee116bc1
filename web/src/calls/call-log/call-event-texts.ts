// Every event the call log may hold, with the sentence the user reads for it. The set is closed: a stored
// entry whose key is not here is dropped on load. Some keys are never written by this build (the handset
// and phone-route ones) but stay, so a log kept by another build of the app still reads.
export const callEventTexts = {
  ring: "Исходящий вызов",
  incoming: "Входящий вызов",
  accepted: "Вызов принят",
  connecting: "Подключение к медиасерверу",
  connected: "Соединение с медиасервером установлено",
  microphone: "Микрофон подключён",
  headset: "Гарнитура сама регулирует усиление и подавление эха",
  noiseUnavailable: "Программное шумоподавление недоступно",
  processingUnavailable: "Устройство сохранило исходную обработку голоса",
  inputSignal: "На входе микрофона есть звук",
  playing: "Воспроизведение подключено",
  routeReceiver: "iOS · разговорный динамик",
  routeSpeaker: "iOS · громкая связь",
  routeHeadphones: "iOS · проводные наушники",
  routeBluetooth: "iOS · Bluetooth",
  routeExternal: "iOS · внешний аудиовыход",
  routeUnknown: "iOS · аудиовыход ещё не определён",
  routeBlocked: "iOS · громкий динамик без разрешения, голос приостановлен",
  proximityOff: "Датчик приближения выключен",
  handsetFar: "Датчик включён · телефон отведён от уха",
  handsetNear: "Датчик включён · телефон у уха",
  handsetExternal: "Выбрана гарнитура или внешний аудиовыход",
  proximityError: "Не удалось переключить датчик приближения",
  outputError: "Не удалось включить выбранные динамики",
  sending: "Аудиопакеты отправляются",
  receiving: "Аудиопакеты поступают",
  sendStalled: "Нет исходящих аудиопакетов более 6 секунд",
  receiveStalled: "Нет входящих аудиопакетов более 6 секунд",
  receivedSignal: "Во входящем потоке есть звук",
  inputRestart: "Микрофон переподключён",
  interrupted: "Ввод звука приостановлен устройством",
  resumed: "Ввод звука восстановлен",
  subscriptionFailed: "Не удалось получить аудиодорожку собеседника",
  denied: "Нет доступа к микрофону",
  noDevice: "Микрофон не найден",
  publishError: "Микрофон открыт, но передать звук на сервер не удалось",
  deviceError: "Не удалось открыть микрофон",
  remoteAudio: "Получена звуковая дорожка собеседника",
  muted: "Микрофон выключен",
  unmuted: "Микрофон включён",
  reconnecting: "Восстанавливается соединение",
  reconnected: "Соединение восстановлено",
  playback: "Браузер ожидает разрешение воспроизвести звук",
  networkError: "Ошибка соединения с медиасервером",
  signalError: "Сервис вызовов недоступен",
  ended: "Звонок завершён",
  direct: "Медиамаршрут ICE без ретрансляции",
  relay: "Медиамаршрут через TURN",
} as const;

export type CallEventKey = keyof typeof callEventTexts;

// Own keys only: "toString" and its kin are not events.
export const isCallEventKey = (value: unknown): value is CallEventKey =>
  typeof value === "string" && Object.hasOwn(callEventTexts, value);
