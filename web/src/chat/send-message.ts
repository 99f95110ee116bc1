import { chatSend, chatSendFile } from "./chat-api";
import type { ChatMessage } from "./chat-records";
import type { ChatDraft } from "./drafts";
import { fileToBase64, fileUploadHeader, framedBody } from "./media/file-body";
import { mediaTypeOf, needsFileUpload } from "./media/media-type";

// A draft as it is sent: its `client_id` is fixed by the caller, so that sending it again is no new message.
export type OutgoingDraft = Pick<ChatDraft, "text" | "file" | "reply"> & { nonce: string };

// Sends a draft as a new message; resolves with the server's message, rejects with the command's code. A
// file goes inline when it is a small photo, video or sound, else as a framed upload; the answer is the same.
export async function sendChatMessage(peer: string, draft: OutgoingDraft): Promise<ChatMessage> {
  const { file } = draft;
  if (file && needsFileUpload(file)) {
    const header = fileUploadHeader(file, {
      nonce: draft.nonce,
      text: draft.text,
      replyTo: draft.reply?.id ?? null,
    });
    return chatSendFile(peer, await framedBody(header, file));
  }
  const media = file ? { name: file.name, mime: mediaTypeOf(file), data: await fileToBase64(file) } : null;
  return chatSend({
    peer,
    input: {
      client_id: draft.nonce,
      body: draft.text,
      ...(draft.reply ? { reply_to: draft.reply.id } : {}),
      media,
    },
  });
}
