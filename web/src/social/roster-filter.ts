import type { User } from "../widgets/user";

// `filter` is already normalised like a nickname (see normalizeNickname): trimmed, no "@", lower case.
export function filterFriends(friends: readonly User[], filter: string): User[] {
  if (filter === "") return [...friends];
  return friends.filter(
    (friend) => friend.nickname.includes(filter) || friend.display_name.toLowerCase().includes(filter),
  );
}
