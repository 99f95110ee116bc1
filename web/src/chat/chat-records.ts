// The chat server's records as the native part passes them through, unread. The page reads them only here and
// in the store, and never trusts more of them than it uses.

// One message, every key as the server sends it.
export interface ChatMessage {
  id: number;
  // Grows with every change of the message; a message without it is never merged.
  revision: number;
  sender: string;
  body: string;
  media_type?: string;
  media_name?: string;
  media_size?: number;
  sent_at: number;
  edited: boolean;
  forwarded_from?: string;
  reply_to: number | null;
  reply_author: string;
  reply_excerpt: string;
}

// A page of one conversation. `more` means older messages exist, or, for a `since` request, that more new
// pages follow; `cursor` goes back as the next poll's `since`.
export interface ChatPage {
  messages: ChatMessage[];
  more: boolean;
  cursor: number | null;
}

// One element of the recent list, in the server's order.
export interface RecentChat {
  peer: string;
  preview: string;
  sent_at: number;
}

// What a message shows where there is room for one line of it.
export function messagePreview(message: Pick<ChatMessage, "body" | "media_name">): string {
  if (message.body !== "") return message.body;
  return message.media_name ?? "";
}
