import type { Channel } from "./rooms-records";

export interface ChannelGroup {
  // Empty: the channels without a category.
  category: string;
  channels: Channel[];
}

// Categories in the order they first appear, each with its channels in the room's order.
export function groupChannels(channels: readonly Channel[]): ChannelGroup[] {
  const groups = new Map<string, Channel[]>();
  for (const channel of channels) {
    const group = groups.get(channel.category);
    if (group) group.push(channel);
    else groups.set(channel.category, [channel]);
  }
  return [...groups].map(([category, members]) => ({ category, channels: members }));
}

// A lone group without a name needs no header line.
export const showsGroupLine = (group: ChannelGroup, count: number): boolean =>
  group.category !== "" || count > 1;

// The room's named categories, once each, for the editor's suggestions.
export const roomCategories = (channels: readonly Channel[]): string[] =>
  [...new Set(channels.map((channel) => channel.category))].filter((category) => category !== "");
