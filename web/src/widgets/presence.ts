import { createContext } from "react";

import type { UserStatus } from "./user";

// User id to status, for the users the server currently lists as present.
export type PresenceMap = ReadonlyMap<string, UserStatus>;

export const NO_PRESENCE: PresenceMap = new Map();

export const presenceLabels: Readonly<Record<UserStatus, string>> = {
  online: "В сети",
  away: "Отошёл",
  busy: "Не беспокоить",
};

export const OFFLINE_LABEL = "Не в сети";

// Empty outside the signed-in tree, so nobody there shows a status.
export const PresenceContext = createContext<PresenceMap>(NO_PRESENCE);

export function presenceStatus(presence: PresenceMap, id: string): UserStatus | undefined {
  const status = presence.get(id);
  return status !== undefined && Object.hasOwn(presenceLabels, status) ? status : undefined;
}

export function presenceText(presence: PresenceMap, id: string): string {
  const status = presenceStatus(presence, id);
  return status === undefined ? OFFLINE_LABEL : presenceLabels[status];
}
