import type { ChannelMessage, ChannelPage } from "./rooms-records";

// Where a page came from: a poll of the newest messages, a load of older ones, or the answer to a send.
export type PageKind = "history" | "before" | "send";

// After the next render: to the newest message, the same distance from the bottom (an older page laid in
// above), or wherever the reader is.
export type ScrollIntent = "bottom" | "keep" | "none";

export interface ChannelHistory {
  // Ascending by id.
  messages: readonly ChannelMessage[];
  // Older messages than the first one exist.
  more: boolean;
  // The first page has arrived.
  loaded: boolean;
}

export interface Merged {
  history: ChannelHistory;
  scroll: ScrollIntent;
}

const newestId = (messages: readonly ChannelMessage[]): number | undefined => messages.at(-1)?.id;
const oldestId = (messages: readonly ChannelMessage[]): number | undefined => messages[0]?.id;

// A newest page that does not reach the messages held: more arrived between two polls than a page holds, so
// what is held is no longer next to what came and the page starts the list afresh. An empty page reaches
// everything.
function isGap(held: readonly ChannelMessage[], page: ChannelPage, kind: PageKind): boolean {
  if (kind === "before" || !page.more) return false;
  const newest = newestId(held);
  const oldest = oldestId(page.messages);
  return newest !== undefined && oldest !== undefined && oldest > newest;
}

// Lays a page into the held history. `nearBottom`: the reader is at the newest messages and stays there.
export function mergeChannelPage(
  held: ChannelHistory,
  page: ChannelPage,
  kind: PageKind,
  nearBottom: boolean,
): Merged {
  const gap = isGap(held.messages, page, kind);
  const first = !held.loaded;
  const more = first || kind === "before" || gap ? page.more : held.more;
  if (gap) return { history: { messages: page.messages, more, loaded: true }, scroll: "bottom" };
  const nothingNew = page.messages.length === 0 || newestId(page.messages) === newestId(held.messages);
  if (kind === "history" && !first && nothingNew) {
    return { history: held, scroll: "none" };
  }
  const byId = new Map(held.messages.map((message) => [message.id, message]));
  for (const message of page.messages) byId.set(message.id, message);
  const messages = [...byId.values()].sort((a, b) => a.id - b.id);
  const scroll: ScrollIntent =
    kind === "before" ? "keep" : kind === "send" || first || nearBottom ? "bottom" : "none";
  return { history: { messages, more, loaded: true }, scroll };
}
