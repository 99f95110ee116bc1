import type { PresenceMap } from "../widgets/presence";
import type { User, UserStatus } from "../widgets/user";
import type { FriendAction, Friends, Relation, SearchResult } from "./social-records";

const listsByRelation = [
  ["friends", "friend"],
  ["incoming", "incoming"],
  ["outgoing", "outgoing"],
] as const satisfies ReadonlyArray<readonly [keyof Friends, Relation]>;

// A fresh roster decides what the search hit now is. A hit that is in no list any more keeps showing only when
// it was a stranger anyway; one that was a friend or a request has changed in a way the page cannot tell.
export function matchAfterPoll(
  match: SearchResult | undefined,
  me: User,
  people: Friends,
): SearchResult | undefined {
  if (!match) return undefined;
  const id = match.user.id;
  if (id === me.id) return { user: me, relation: "self" };
  for (const [list, relation] of listsByRelation) {
    const found = people[list].find((user) => user.id === id);
    if (found) return { user: found, relation };
  }
  return match.relation === "none" ? match : undefined;
}

// What a confirmed action does to the roster until the next poll brings the server's own.
export function peopleAfterAction(people: Friends, action: FriendAction, user: User): Friends {
  const others = (list: User[]) => list.filter((one) => one.id !== user.id);
  return {
    ...people,
    friends: action === "accept" ? [user, ...others(people.friends)] : others(people.friends),
    incoming: others(people.incoming),
    outgoing: action === "request" ? [user, ...others(people.outgoing)] : others(people.outgoing),
  };
}

const relationAfter: Readonly<Record<FriendAction, Relation>> = {
  request: "outgoing",
  accept: "friend",
  decline: "none",
  cancel: "none",
  remove: "none",
};

export function matchAfterAction(
  match: SearchResult | undefined,
  action: FriendAction,
  user: User,
): SearchResult | undefined {
  if (!match || match.user.id !== user.id) return match;
  return { user, relation: relationAfter[action] };
}

// Only a recent, successful poll says who is present: a stale or failed one shows everybody offline rather
// than a status the server may no longer hold.
export function presenceOf(lastSync: number, syncError: string, me: User, people: Friends): PresenceMap {
  const presence = new Map<string, UserStatus>();
  if (lastSync === 0 || syncError !== "") return presence;
  presence.set(me.id, me.status);
  const online = new Set(people.online_ids ?? []);
  for (const friend of people.friends) {
    if (online.has(friend.id)) presence.set(friend.id, friend.status);
  }
  return presence;
}
