// The chat commands of the host, typed. Every chat call of the page goes through here.
import { invoke, invokeRaw } from "../core/host-bridge";
import type { ChatMessage, ChatPage } from "./chat-records";

export const chatCommands = {
  recent: "chat_recent",
  history: "chat_history",
  send: "chat_send",
  edit: "chat_edit",
  media: "chat_media",
  download: "chat_download_file",
  sendFile: "chat_send_file",
} as const;

// `since` asks for what came after a poll's cursor (null: the newest page); `before` for the page older than
// a message id. The page sends one of the two, never both.
export type ChatHistoryArgs = { peer: string; since: number | null } | { peer: string; before: number };

// An attachment sent inline: `data` is the file's bytes in Base64.
export interface ChatUpload {
  name: string;
  mime: string;
  data: string;
}

// A new message or a forward: `client_id` makes a repeated send of the same draft one message on the server.
export interface ChatSendInput {
  client_id: string;
  body: string;
  reply_to?: number;
  forward?: number;
  media?: ChatUpload | null;
}

export interface ChatSendArgs {
  peer: string;
  input: ChatSendInput;
}

// `video` asks for the large-transfer path of a video over 8 MiB.
export interface ChatMediaArgs {
  peer: string;
  id: number;
  video?: boolean;
}

export interface ChatDownloadArgs {
  peer: string;
  id: number;
  name: string;
}

export interface ChatEditArgs {
  peer: string;
  id: number;
  text: string;
}

// The recent list as the server sent it: the store decides what a value that is no list means.
export const chatRecent = (): Promise<unknown> => invoke(chatCommands.recent);

// A page whose `messages` is no list would break every reader after it; such an answer is no page.
function readPage(value: unknown): ChatPage {
  const page = value as Partial<ChatPage> | null;
  if (typeof page !== "object" || page === null || !Array.isArray(page.messages)) throw "internal";
  return {
    messages: page.messages,
    more: page.more === true,
    cursor: typeof page.cursor === "number" ? page.cursor : null,
  };
}

export const chatHistory = (args: ChatHistoryArgs): Promise<ChatPage> =>
  invoke(chatCommands.history, args).then(readPage);

export const chatSend = (args: ChatSendArgs): Promise<ChatMessage> => invoke(chatCommands.send, args);

export const chatEdit = (args: ChatEditArgs): Promise<ChatMessage> => invoke(chatCommands.edit, args);

// A framed upload (see media/file-body.ts) into the chat with `peer`.
export const chatSendFile = (peer: string, body: Uint8Array<ArrayBuffer>): Promise<ChatMessage> =>
  invokeRaw(chatCommands.sendFile, body, { "x-chat-peer": peer });

export const chatMedia = (args: ChatMediaArgs): Promise<ArrayBuffer> => invoke(chatCommands.media, args);

export const chatDownloadFile = (args: ChatDownloadArgs): Promise<string> =>
  invoke(chatCommands.download, args);
