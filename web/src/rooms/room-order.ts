import type { Room } from "./rooms-records";

// Room id to the time of its last visit, in milliseconds.
export type RoomTimes = Readonly<Record<string, number>>;

export const roomSearchKey = (text: string): string => text.trim().toLowerCase();

// The rooms whose name holds the search, the last visited first; a room never visited counts as 0, and rooms
// of the same time keep the server's order (the sort is stable).
export function orderRooms(rooms: readonly Room[], search: string, times: RoomTimes): Room[] {
  const key = roomSearchKey(search);
  const visited = (room: Room) => times[room.id] ?? 0;
  return rooms
    .filter((room) => room.name.toLowerCase().includes(key))
    .sort((a, b) => visited(b) - visited(a));
}
