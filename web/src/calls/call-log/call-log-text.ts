import { callEventTexts } from "./call-event-texts";
import type { CallLogEntry } from "./call-log";

// The log as the user copies it: one line per event, oldest first, "дд.мм.гггг, чч:мм:сс", two spaces, the
// sentence.
export const callLogText = (entries: readonly CallLogEntry[]): string =>
  entries
    .map((entry) => `${new Date(entry.at).toLocaleString("ru-RU")}  ${callEventTexts[entry.event]}`)
    .join("\n");
