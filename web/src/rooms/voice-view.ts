import type { Channel, Room } from "./rooms-records";

// What the rooms' views read of the user's voice membership. The voice session itself lives elsewhere; until
// it runs, the home hands the views `voiceIdle`, so presence comes from the rooms store's snapshot alone and
// no join is offered.
export type VoiceStatus = "idle" | "connecting" | "connected" | "reconnecting";

export interface VoiceParticipant {
  id: string;
  muted: boolean;
  speaking: boolean;
}

export interface VoiceView {
  // The joined room and channel, null while idle.
  roomId: string | null;
  channelId: string | null;
  status: VoiceStatus;
  // Live participants of the joined channel, the user included.
  participants: readonly VoiceParticipant[];
  // Whose screens are shared in the joined channel's media room, and whether the user's own share runs.
  screenOwners: readonly string[];
  sharing: boolean;
  // Enters a voice channel; absent while joining is not available.
  join?: (room: Room, channel: Channel) => void;
}

export const voiceIdle: VoiceView = {
  roomId: null,
  channelId: null,
  status: "idle",
  participants: [],
  screenOwners: [],
  sharing: false,
};
