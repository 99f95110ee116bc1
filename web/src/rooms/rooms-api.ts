// The rooms commands of the host. Every room and voice call of the page goes through here; the answers are the
// server's JSON as it sent it, and the readers below decide what counts as a record.
import { invoke } from "../core/host-bridge";
import type { ChannelPage, RoomsRequest, RoomsState, RoomVoiceRequest } from "./rooms-records";

// An answer that is not the record asked for reads as a connection failure: the server would never send it.
export const NOT_A_RECORD = "offline";

export const roomsRequest = (input: RoomsRequest): Promise<unknown> => invoke("rooms", { input });

export const roomVoiceRequest = (input: RoomVoiceRequest): Promise<unknown> =>
  invoke("room_voice", { input });

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

export function readRoomsState(value: unknown): RoomsState {
  if (!isObject(value) || !Array.isArray(value.rooms) || !Array.isArray(value.invites)) throw NOT_A_RECORD;
  return { rooms: value.rooms as RoomsState["rooms"], invites: value.invites as RoomsState["invites"] };
}

// A page whose `messages` is no list would break every merge after it.
export function readChannelPage(value: unknown): ChannelPage {
  if (!isObject(value) || !Array.isArray(value.messages)) throw NOT_A_RECORD;
  return { messages: value.messages as ChannelPage["messages"], more: value.more === true };
}

// "history" and "send" both answer with a page of the channel.
export const channelHistory = (channelId: string, before?: number): Promise<ChannelPage> =>
  roomsRequest(
    before === undefined
      ? { action: "history", channel_id: channelId }
      : { action: "history", channel_id: channelId, before },
  ).then(readChannelPage);

export const channelSend = (channelId: string, text: string, nonce: string): Promise<ChannelPage> =>
  roomsRequest({ action: "send", channel_id: channelId, text, nonce }).then(readChannelPage);
