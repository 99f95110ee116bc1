import { chatSend } from "./chat-api";
import type { ChatMessage } from "./chat-records";
import type { ChatDraft } from "./drafts";

// A draft as it is sent: its `client_id` is fixed by the caller, so that sending it again is no new message.
export type OutgoingDraft = Pick<ChatDraft, "text" | "reply"> & { nonce: string };

// Sends a draft as a new message; resolves with the server's message, rejects with the command's code.
export function sendChatMessage(peer: string, draft: OutgoingDraft): Promise<ChatMessage> {
  return chatSend({
    peer,
    input: {
      client_id: draft.nonce,
      body: draft.text,
      ...(draft.reply ? { reply_to: draft.reply.id } : {}),
      media: null,
    },
  });
}
