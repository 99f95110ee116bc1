import { roomLimits, type Channel, type ChannelKind, type ChannelSettings } from "./rooms-records";

// The channel editor's fields as typed: the two whole numbers stay texts until they are sent, so a field the
// user is clearing is not forced back to a number under their cursor.
export interface ChannelForm {
  kind: ChannelKind;
  name: string;
  category: string;
  topic: string;
  userLimit: string;
  bitrate: number;
  slowmode: string;
  readOnly: boolean;
}

export const channelNumberLimits = {
  userLimit: { min: 0, max: roomLimits.userLimit },
  bitrate: { min: roomLimits.bitrate.min, max: roomLimits.bitrate.max },
  slowmode: { min: 0, max: roomLimits.slowmode },
} as const;

const DEFAULT_BITRATE = roomLimits.bitrate.text;

export function startForm(channel: Channel | undefined, group: string): ChannelForm {
  return {
    kind: channel?.kind ?? "text",
    name: channel?.name ?? "",
    category: channel ? channel.category : group,
    topic: channel?.topic ?? "",
    userLimit: String(channel?.user_limit ?? 0),
    bitrate: channel?.bitrate ?? DEFAULT_BITRATE,
    slowmode: String(channel?.slowmode ?? 0),
    readOnly: channel?.read_only ?? false,
  };
}

// A whole number within its limits, else undefined: "1.5", "", "1e2" and "-0" all fail.
function wholeNumber(text: string, limits: { min: number; max: number }): number | undefined {
  if (!/^\d+$/.test(text.trim())) return undefined;
  const value = Number(text.trim());
  return value >= limits.min && value <= limits.max ? value : undefined;
}

// Counted as the text boxes count their maximum length.
const within = (text: string, max: number) => text.length <= max;

// The settings to send, or undefined while a field breaks its limits. A text channel carries no seats and the
// standard bitrate, whatever it held before.
export function channelSettings(form: ChannelForm): ChannelSettings | undefined {
  const name = form.name.trim();
  const voice = form.kind === "voice";
  const slowmode = wholeNumber(form.slowmode, channelNumberLimits.slowmode);
  const userLimit = voice ? wholeNumber(form.userLimit, channelNumberLimits.userLimit) : 0;
  const { min, max } = channelNumberLimits.bitrate;
  const bitrateOk = Number.isInteger(form.bitrate) && form.bitrate >= min && form.bitrate <= max;
  if (
    name === "" ||
    !within(form.name, roomLimits.name) ||
    !within(form.category, roomLimits.category) ||
    !within(form.topic, roomLimits.topic) ||
    slowmode === undefined ||
    userLimit === undefined ||
    (voice && !bitrateOk)
  ) {
    return undefined;
  }
  return {
    kind: form.kind,
    name,
    category: form.category.trim(),
    topic: form.topic.trim(),
    user_limit: userLimit,
    bitrate: voice ? form.bitrate : DEFAULT_BITRATE,
    slowmode,
    read_only: form.readOnly,
  };
}
