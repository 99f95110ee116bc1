// One view of who is in a voice channel, shared by the channel list, the pane and the stage: the live
// participants for the joined and connected channel, the rooms store's presence snapshot for every other.
import type { Channel, ChannelUsers } from "./rooms-records";
import type { VoiceView } from "./voice-view";

export interface PresenceSource {
  voice: VoiceView;
  // The rooms store's snapshot for the open room; absent until it came or while it does not belong to it.
  presence: ChannelUsers | undefined;
  screens: ChannelUsers | undefined;
}

const NOBODY: readonly string[] = [];

const joinedHere = (channel: Pick<Channel, "id">, voice: VoiceView) => voice.channelId === channel.id;

const liveHere = (channel: Pick<Channel, "id">, voice: VoiceView) =>
  joinedHere(channel, voice) && voice.status === "connected";

export function voiceMemberIds(channel: Pick<Channel, "id">, source: PresenceSource): readonly string[] {
  if (liveHere(channel, source.voice)) return source.voice.participants.map((participant) => participant.id);
  return source.presence?.[channel.id] ?? NOBODY;
}

export function isSharingScreen(
  channel: Pick<Channel, "id">,
  userId: string,
  source: PresenceSource & { me: string },
): boolean {
  const { voice } = source;
  if (liveHere(channel, voice))
    return userId === source.me ? voice.sharing : voice.screenOwners.includes(userId);
  return source.screens?.[channel.id]?.includes(userId) ?? false;
}

// "–" while nothing is known of the channel yet: a count of 0 would say it is empty.
export function voiceSeatText(channel: Pick<Channel, "id" | "user_limit">, source: PresenceSource): string {
  const known = source.presence !== undefined || joinedHere(channel, source.voice);
  const count = known ? String(voiceMemberIds(channel, source).length) : "–";
  return channel.user_limit !== 0 ? `${count}/${channel.user_limit}` : count;
}

// The user's own seat is no obstacle: a stale presence entry of theirs must not lock them out.
export function isChannelFull(
  channel: Pick<Channel, "id" | "user_limit">,
  source: PresenceSource & { me: string },
): boolean {
  if (channel.user_limit <= 0) return false;
  const others = voiceMemberIds(channel, source).filter((id) => id !== source.me);
  return others.length >= channel.user_limit;
}
