import { invoke } from "../core/host-bridge";
import type { SignedInSession } from "../core/signed-in-session";
import { FeatureStore } from "../core/store";
import { errorMessage, errorMessages } from "../widgets/error-messages";
import type { User } from "../widgets/user";
import { isValidNickname, normalizeNickname } from "./nickname";
import { matchAfterAction, matchAfterPoll } from "./roster-updates";
import type { FriendAction, Friends, SearchResult } from "./social-records";

export interface Search {
  // The query as typed.
  text: string;
  match: SearchResult | undefined;
  error: string;
  searching: boolean;
}

// The search for a player by their full nickname, and its hit. Only the latest search's answer counts: typing
// again, a newer search and a friend action each drop the one that is out.
export class SearchStore extends FeatureStore<Search> {
  readonly #session: SignedInSession;
  readonly #edited: () => void;
  #seq = 0;

  // `edited` hears each change of the query, which makes what was said about the last one stale.
  constructor(session: SignedInSession, edited: () => void) {
    super({ text: "", match: undefined, error: "", searching: false });
    this.#session = session;
    this.#edited = edited;
  }

  readonly changeQuery = (text: string): void => {
    this.#seq += 1;
    this.state.update({ text, match: undefined, error: "", searching: false });
    this.#edited();
  };

  readonly search = async (text: string): Promise<void> => {
    this.changeQuery(text);
    if (!isValidNickname(text)) {
      this.state.update({ error: errorMessages.invalid_nickname });
      return;
    }
    const seq = this.#seq;
    const latest = () => this.#session.running && seq === this.#seq;
    this.state.update({ searching: true });
    try {
      const found = await invoke("search_friend", { nickname: normalizeNickname(text) });
      if (latest()) this.state.update({ match: found });
    } catch (code) {
      if (latest()) this.state.update({ error: this.#session.expireOn(code) ? "" : errorMessage(code) });
    } finally {
      if (seq === this.#seq) this.state.update({ searching: false });
    }
  };

  // Drops the search that is out; the hit stays.
  stop(): void {
    this.#seq += 1;
    this.state.update({ searching: false });
  }

  dispose(): void {
    this.#seq += 1;
  }

  forgetMatch(): void {
    this.state.update({ match: undefined });
  }

  // A fresh roster decides what the hit now is.
  rosterPolled(me: User, people: Friends): void {
    this.state.update({ match: matchAfterPoll(this.getSnapshot().match, me, people) });
  }

  actionDone(action: FriendAction, user: User): void {
    this.state.update({ match: matchAfterAction(this.getSnapshot().match, action, user) });
  }
}
