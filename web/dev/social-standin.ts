// The harness's stand-in for the social commands: a small roster that friend actions and profile saves change
// for as long as the page is open. Options from the query string:
//   ?friends=none       no friends, no requests
//   ?invite=0           the server allows no registration invites
//   ?sync=offline       every roster poll fails with "offline"
//   ?invite-fail=CODE   issuing an invite fails with CODE
// Searching knows every nickname below ("lev_2", "mira", "oleg_77", ... and the user's own); any other fails
// with "not_found". A profile save with the nickname "taken" fails with "nickname_taken".
import type { ArgsOf, CommandName, ResultOf } from "../src/core/commands";
import type { Relation } from "../src/social/social-records";
import type { User, UserStatus } from "../src/widgets/user";

// A command's answer, typed by the page's command list; throw a string to fail with it.
export type Answer<C extends CommandName> = (args: ArgsOf<C>) => ResultOf<C> | Promise<ResultOf<C>>;

export type Answers = { [C in CommandName]?: Answer<C> };

type SocialCommand =
  | "get_profile"
  | "get_friends"
  | "update_profile"
  | "search_friend"
  | "friend_action"
  | "issue_registration_invite";

const person = (
  n: number,
  nickname: string,
  display_name: string,
  avatar_id: number,
  status: UserStatus,
): User => ({
  id: `a1f0c3e2-0000-4000-8000-${String(n).padStart(12, "0")}`,
  nickname,
  display_name,
  avatar_id,
  status,
});

const lev = person(2, "lev_2", "Лев Сорокин", 1, "away");
const mira = person(3, "mira", "Мира Солнцева", 6, "online");
const dan = person(4, "dan_night", "Даня", 2, "busy");
const kira = person(5, "kira_k", "Кира", 4, "online");
const sasha = person(6, "sasha", "Саша Вольная", 5, "online");
const oleg = person(7, "oleg_77", "Олег", 4, "online");
const tanya = person(8, "tanya", "Таня", 3, "busy");
const nika = person(9, "nika", "Ника Ветер", 2, "online");
const stranger = person(10, "new_one", "Новенький", 5, "online");

// The friends a roster starts with, in its order.
export const standInFriends: readonly User[] = [lev, mira, dan, kira, sasha];

const wait = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

export function socialAnswers(query: URLSearchParams, me: User): Required<Pick<Answers, SocialCommand>> {
  const none = query.get("friends") === "none";
  let profile: User = { ...me };
  let friends: User[] = none ? [] : [...standInFriends];
  let incoming: User[] = none ? [] : [oleg, nika];
  let outgoing: User[] = none ? [] : [tanya];
  const online = new Set([mira.id, dan.id, kira.id, lev.id]);
  const directory = [lev, mira, dan, kira, sasha, oleg, tanya, nika, stranger];

  const without = (list: User[], id: string) => list.filter((user) => user.id !== id);

  const relationOf = (user: User): Relation => {
    if (user.id === profile.id) return "self";
    if (friends.some((one) => one.id === user.id)) return "friend";
    if (incoming.some((one) => one.id === user.id)) return "incoming";
    if (outgoing.some((one) => one.id === user.id)) return "outgoing";
    return "none";
  };

  return {
    get_profile: () => profile,
    get_friends: () => {
      if (query.get("sync") === "offline") throw "offline";
      return {
        friends,
        incoming,
        outgoing,
        can_invite: query.get("invite") !== "0",
        online_ids: [...online],
      };
    },
    update_profile: async ({ input }) => {
      await wait(400);
      if (input.nickname === "taken") throw "nickname_taken";
      // The server refuses a status it does not know; the page only offers known ones.
      profile = { ...profile, ...input, status: input.status as UserStatus };
      return profile;
    },
    search_friend: async (args) => {
      await wait(300);
      const user = [profile, ...directory].find((one) => one.nickname === args.nickname);
      if (!user) throw "not_found";
      return { user, relation: relationOf(user) };
    },
    friend_action: async (args) => {
      await wait(300);
      const user = directory.find((one) => one.id === args.userId);
      if (!user) throw "not_found";
      friends = without(friends, user.id);
      incoming = without(incoming, user.id);
      outgoing = without(outgoing, user.id);
      if (args.action === "request") outgoing = [user, ...outgoing];
      if (args.action === "accept") friends = [user, ...friends];
      return null;
    },
    issue_registration_invite: async () => {
      await wait(500);
      const failure = query.get("invite-fail");
      if (failure) throw failure;
      return "3f9a0c1e-7b2d4e6f-a8c01b3d-5e7f9a2c";
    },
  };
}
