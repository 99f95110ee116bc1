// The chat server's room records as the host passes them through, unread. These shapes are the whole contract
// between the page and the server for rooms: the page reads the keys listed here and ignores any other.
import type { User } from "../widgets/user";

// The part of a user record that rooms show.
export type RoomMember = Pick<User, "id" | "nickname" | "display_name" | "avatar_id">;

export type ChannelKind = "text" | "voice";

export interface Channel {
  id: string;
  kind: ChannelKind;
  name: string;
  // Empty: no category.
  category: string;
  topic: string;
  // Seats of a voice channel, 0 for no limit.
  user_limit: number;
  // kbit/s of a voice channel.
  bitrate: number;
  // Seconds a member waits between two messages, 0 for none.
  slowmode: number;
  // Only the owner may write.
  read_only: boolean;
}

export interface Room {
  id: string;
  name: string;
  owner_id: string;
  members: RoomMember[];
  // Users invited and not yet joined.
  invited: string[];
  // In display order.
  channels: Channel[];
}

// An invitation not yet answered; `id` is the inviting room's.
export interface RoomInvite {
  id: string;
  name: string;
  owner: { nickname: string };
}

export interface RoomsState {
  rooms: Room[];
  invites: RoomInvite[];
}

export interface ChannelMessage {
  // Grows with every message of a channel; messages are ordered and compared by it.
  id: number;
  author: RoomMember;
  text: string;
  // Milliseconds since the epoch.
  created_at: number;
}

// Ascending by id; `more`: older messages exist before the first one.
export interface ChannelPage {
  messages: ChannelMessage[];
  more: boolean;
}

// Voice channel id to the ids of the users connected there, and of those sharing their screen.
export type ChannelUsers = Readonly<Record<string, readonly string[]>>;

export interface VoicePresence {
  channels: ChannelUsers;
  screens?: ChannelUsers;
}

// The media server's address and grant for one voice channel.
export interface JoinResult {
  url: string;
  token: string;
  channel?: { bitrate?: number };
}

// A channel's settings as the editor sends them.
export type ChannelSettings = Omit<Channel, "id">;

export type RoomsRequest =
  | { action: "state" }
  | { action: "create"; name: string }
  | { action: "accept" | "decline" | "leave" | "delete"; room_id: string }
  | { action: "rename"; room_id: string; name: string }
  | { action: "invite" | "kick"; room_id: string; user_id: string }
  | ({ action: "create_channel"; room_id: string } & ChannelSettings)
  | ({ action: "edit_channel"; channel_id: string } & ChannelSettings)
  | { action: "delete_channel"; channel_id: string }
  | { action: "history"; channel_id: string; before?: number }
  | { action: "send"; channel_id: string; text: string; nonce: string };

// The requests that change rooms and answer with a whole `RoomsState`.
export type RoomsMutation = Exclude<RoomsRequest, { action: "state" | "history" | "send" }>;

export type RoomVoiceRequest =
  | { action: "state"; room_id: string }
  | { action: "join" | "ping" | "leave"; channel_id: string; device: string };

// What the page sends at most: names and categories of 64 characters, topics of 512, messages of 2000; the
// ranges of a voice channel's seats, pause and bitrate.
export const roomLimits = {
  name: 64,
  category: 64,
  topic: 512,
  message: 2000,
  userLimit: 99,
  slowmode: 21_600,
  bitrate: { min: 8, max: 96, text: 64 },
} as const;
