import type { User } from "../widgets/user";

// The roster as `get_friends` hands it over. Before the first poll the page knows only empty lists, so the
// two defaulted fields may be absent.
export interface Friends {
  friends: User[];
  incoming: User[];
  outgoing: User[];
  can_invite?: boolean;
  online_ids?: string[];
}

export type Relation = "self" | "none" | "incoming" | "outgoing" | "friend";

export interface SearchResult {
  user: User;
  relation: Relation;
}

// Always all four fields: the server knows no partial update.
export interface ProfileUpdate {
  display_name: string;
  nickname: string;
  avatar_id: number;
  status: string;
}

export const friendActions = ["request", "accept", "decline", "cancel", "remove"] as const;

export type FriendAction = (typeof friendActions)[number];

export const NO_FRIENDS: Friends = { friends: [], incoming: [], outgoing: [] };
