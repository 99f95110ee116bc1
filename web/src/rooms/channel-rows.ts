import type { ChannelMessage } from "./rooms-records";

export const channelDayFormat = new Intl.DateTimeFormat("ru", {
  day: "numeric",
  month: "long",
  year: "numeric",
});

// Messages of one author closer than this on one day read as one group under one header.
export const GROUP_GAP_MS = 180_000;

export type ChannelRow =
  | { kind: "day"; key: string; text: string }
  | { kind: "message"; key: string; message: ChannelMessage; continued: boolean };

// The history as it is laid out: a day line before the first message and wherever the date changes, and each
// message marked when it continues the group of the one before.
export function channelRows(messages: readonly ChannelMessage[]): ChannelRow[] {
  const rows: ChannelRow[] = [];
  let previous = null as { message: ChannelMessage; day: string } | null;
  for (const message of messages) {
    const day = channelDayFormat.format(new Date(message.created_at));
    if (day !== previous?.day) rows.push({ kind: "day", key: `day-${message.id}`, text: day });
    const continued =
      previous !== null &&
      day === previous.day &&
      message.author.id === previous.message.author.id &&
      message.created_at - previous.message.created_at < GROUP_GAP_MS;
    rows.push({ kind: "message", key: `m-${message.id}`, message, continued });
    previous = { message, day };
  }
  return rows;
}
