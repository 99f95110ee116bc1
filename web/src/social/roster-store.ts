import { invoke } from "../core/host-bridge";
import type { SignedInSession } from "../core/signed-in-session";
import { FeatureStore } from "../core/store";
import { pageHidden, StoreRun } from "../core/store-run";
import { errorMessage, errorMessages } from "../widgets/error-messages";
import type { User } from "../widgets/user";
import { peopleAfterAction } from "./roster-updates";
import { NO_FRIENDS, type FriendAction, type Friends } from "./social-records";

export const POLL_MS = 15_000;

export interface Roster {
  me: User;
  people: Friends;
  // A poll has answered: until then the lists are empty because nothing is known yet.
  ready: boolean;
  // The failure of the last poll, as its text; "" after a good one.
  syncError: string;
  // When the last good poll answered; 0 while none counts (before the first, once the browser went offline).
  syncedAt: number;
}

// The signed-in user's own record and their friends, polled from the host every POLL_MS and whenever the
// window comes back into view. One poll is out at a time. A change to the records (a profile save, a friend
// action) holds the polls while it runs, and the answer of a poll that was out when it began is dropped, since
// it may predate the change.
export class RosterStore extends FeatureStore<Roster> {
  readonly #session: SignedInSession;
  readonly #polled: (me: User, people: Friends) => void;
  #pollSeq = 0;
  // The sequence number of the poll whose calls are out (0: none), whether its answers still count or not;
  // a poll asked for while they are out of date runs once they have settled.
  #polling = 0;
  #pollOwed = false;
  #changing = false;
  readonly #run: StoreRun;

  // `polled` hears each good poll's records, after the roster took them.
  constructor(initial: User, session: SignedInSession, polled: (me: User, people: Friends) => void) {
    super({
      me: { ...initial, status: "online" },
      people: NO_FRIENDS,
      ready: false,
      syncError: "",
      syncedAt: 0,
    });
    this.#session = session;
    this.#run = new StoreRun(session);
    this.#polled = polled;
  }

  readonly refresh = (): void => {
    if (!this.#session.running || this.#changing) return;
    if (this.#polling !== 0) {
      // The poll that is out brings a fresh answer unless a change or the offline event dropped it.
      if (this.#polling !== this.#pollSeq) this.#pollOwed = true;
      return;
    }
    const seq = ++this.#pollSeq;
    this.#polling = seq;
    this.#pollOwed = false;
    // Both answers are awaited, a failure included, so that no call of this poll is still out when the next
    // one starts.
    void Promise.allSettled([invoke("get_profile"), invoke("get_friends")]).then(([profile, roster]) => {
      this.#polling = 0;
      if (!this.#session.running) return;
      if (seq !== this.#pollSeq) {
        if (this.#pollOwed) this.refresh();
        return;
      }
      // Either failure fails the poll, the profile's first.
      if (profile.status === "rejected") return this.#failed(profile.reason);
      if (roster.status === "rejected") return this.#failed(roster.reason);
      this.state.update({
        me: profile.value,
        people: roster.value,
        syncedAt: Date.now(),
        syncError: "",
        ready: true,
      });
      this.#polled(profile.value, roster.value);
    });
  };

  #failed(code: unknown): void {
    this.state.update({ syncError: this.#session.expireOn(code) ? "" : errorMessage(code) });
  }

  start(): void {
    if (!this.#run.begin()) return;
    const poll = () => {
      if (!pageHidden()) this.refresh();
    };
    const offline = () => {
      this.#pollSeq += 1;
      this.state.update({ syncedAt: 0, syncError: errorMessages.offline });
    };
    poll();
    this.#run.every(POLL_MS, poll);
    this.#run.listen(window, "focus", poll);
    this.#run.listen(window, "online", poll);
    this.#run.listen(window, "offline", offline);
    this.#run.listen(document, "visibilitychange", poll);
  }

  dispose(): void {
    this.#pollSeq += 1;
    this.#run.end();
  }

  // Holds the polls for a change to the records and drops the answer of one that is out; false while another
  // change runs, which then stays the only one.
  beginChange(): boolean {
    if (this.#changing) return false;
    this.#changing = true;
    this.#pollSeq += 1;
    return true;
  }

  endChange(): void {
    this.#changing = false;
  }

  // The server's answer to a profile save.
  replaceMe(me: User): void {
    this.state.update({ me });
  }

  // A confirmed friend action, shown until the next poll brings the server's own roster.
  applyAction(action: FriendAction, user: User): void {
    this.state.update({ people: peopleAfterAction(this.getSnapshot().people, action, user) });
  }
}
