import { normalizeNickname } from "../social/nickname";
import type { User } from "../widgets/user";
import type { RecentChat } from "./chat-records";

// One row of the chat list: a friend, what was said last and when (0: nothing yet).
export interface ChatRow {
  user: User;
  preview: string;
  at: number;
}

function isRecentChat(entry: unknown): entry is RecentChat {
  return typeof entry === "object" && entry !== null && typeof (entry as RecentChat).peer === "string";
}

// Friends with recent messages in the server's order, each once at its first entry, then every other friend
// in the roster's order. A recent chat with somebody who is no friend any more is not listed.
export function chatRows(recent: readonly unknown[], friends: readonly User[]): ChatRow[] {
  const byId = new Map(friends.map((friend) => [friend.id, friend]));
  const rows: ChatRow[] = [];
  const listed = new Set<string>();
  for (const entry of recent) {
    if (!isRecentChat(entry)) continue;
    const user = byId.get(entry.peer);
    if (!user || listed.has(user.id)) continue;
    listed.add(user.id);
    rows.push({
      user,
      preview: typeof entry.preview === "string" ? entry.preview : "",
      at: typeof entry.sent_at === "number" ? entry.sent_at : 0,
    });
  }
  for (const friend of friends) {
    if (!listed.has(friend.id)) rows.push({ user: friend, preview: `@${friend.nickname}`, at: 0 });
  }
  return rows;
}

// The rows whose friend's name or nickname holds the typed text, written as a nickname would be.
export function filterRows(rows: readonly ChatRow[], text: string): readonly ChatRow[] {
  const wanted = normalizeNickname(text);
  if (wanted === "") return rows;
  return rows.filter(
    ({ user }) =>
      user.display_name.toLowerCase().includes(wanted) || user.nickname.toLowerCase().includes(wanted),
  );
}
