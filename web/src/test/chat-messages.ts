// Messages and pages for the chat tests. Only tests import this file.
import type { ChatMessage, ChatPage } from "../chat/chat-records";

export function message(id: number, change: Partial<ChatMessage> = {}): ChatMessage {
  return {
    id,
    revision: 1,
    sender: "a1f0c3e2-0000-4000-8000-000000000002",
    body: `сообщение ${id}`,
    sent_at: Date.UTC(2026, 4, 12, 9, 30) + id * 60_000,
    edited: false,
    reply_to: null,
    reply_author: "",
    reply_excerpt: "",
    ...change,
  };
}

export function page(ids: readonly number[], change: Partial<ChatPage> = {}): ChatPage {
  return { messages: ids.map((id) => message(id)), more: false, cursor: 100, ...change };
}
