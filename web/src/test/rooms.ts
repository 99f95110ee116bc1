// Rooms, channels and channel messages for the rooms tests, and a rooms store run as the signed-in root runs
// it. Only tests import this file.
import { vi } from "vitest";

import { SignedInSession } from "../core/signed-in-session";
import type { Channel, ChannelMessage, ChannelPage, Room, RoomsState } from "../rooms/rooms-records";
import { RoomsStore } from "../rooms/rooms-store";
import type { User } from "../widgets/user";
import { iva, lev } from "./people";

export function channel(id: string, change: Partial<Channel> = {}): Channel {
  return {
    id,
    kind: "text",
    name: id,
    category: "",
    topic: "",
    user_limit: 0,
    bitrate: 64,
    slowmode: 0,
    read_only: false,
    ...change,
  };
}

export function room(id: string, channels: Channel[], change: Partial<Room> = {}): Room {
  return { id, name: id, owner_id: iva.id, members: [iva, lev], invited: [], channels, ...change };
}

export const roomsState = (rooms: Room[] = []): RoomsState => ({ rooms, invites: [] });

// Message `id` by `author`, `minutes` after a fixed morning.
export const MORNING = new Date(2026, 4, 12, 9, 0).getTime();

export function message(
  id: number,
  author: User = lev,
  minutes = id,
  text = `сообщение ${id}`,
): ChannelMessage {
  return { id, author, text, created_at: MORNING + minutes * 60_000 };
}

export const page = (ids: number[], more = false, author: User = lev): ChannelPage => ({
  messages: ids.map((id) => message(id, author)),
  more,
});

export interface RoomsRun {
  session: SignedInSession;
  store: RoomsStore;
  onExpired: ReturnType<typeof vi.fn>;
  start: () => void;
  end: () => void;
}

export function roomsRun(): RoomsRun {
  const session = new SignedInSession();
  const onExpired = vi.fn();
  session.onExpired(onExpired);
  const store = new RoomsStore(session);
  return {
    session,
    store,
    onExpired,
    start: () => {
      session.start();
      store.start();
    },
    end: () => {
      session.end();
      store.dispose();
    },
  };
}

// Lets every answer the fake bridge already has travel through the page's promise chains.
export async function flush(): Promise<void> {
  for (let i = 0; i < 40; i++) await Promise.resolve();
}
