import type { SignedInSession } from "../core/signed-in-session";
import type { Toast } from "../widgets/toast";
import type { User } from "../widgets/user";
import { FriendActions } from "./friend-actions";
import { PresenceStore } from "./presence-store";
import { ProfileStore } from "./profile-store";
import { RosterStore } from "./roster-store";
import { SearchStore } from "./search-store";

// The friends-and-profile feature: what the signed-in user knows about themselves and their friends.
export interface SocialStores {
  roster: RosterStore;
  presence: PresenceStore;
  profile: ProfileStore;
  search: SearchStore;
  actions: FriendActions;
  start(): void;
  dispose(): void;
}

// Builds the feature's stores and wires them to each other; nothing runs before `start`.
export function createSocialStores(initial: User, session: SignedInSession, toast: Toast): SocialStores {
  // A new query makes the last action's failure stale; a good poll brings the search hit up to date.
  const search = new SearchStore(session, () => actions.clearError());
  const roster = new RosterStore(initial, session, (me, people) => search.rosterPolled(me, people));
  const actions = new FriendActions(session, roster, search, toast);
  const profile = new ProfileStore(session, roster, actions, toast);
  const presence = new PresenceStore(session, roster);
  return {
    roster,
    presence,
    profile,
    search,
    actions,
    start() {
      roster.start();
      presence.start();
    },
    dispose() {
      roster.dispose();
      presence.dispose();
      search.dispose();
    },
  };
}
