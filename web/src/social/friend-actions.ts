import { invoke } from "../core/host-bridge";
import type { SignedInSession } from "../core/signed-in-session";
import { FeatureStore } from "../core/store";
import { errorMessage } from "../widgets/error-messages";
import type { Toast } from "../widgets/toast";
import type { User } from "../widgets/user";
import type { RosterStore } from "./roster-store";
import type { SearchStore } from "./search-store";
import type { FriendAction } from "./social-records";
import { friendActionToasts } from "./social-texts";

export interface FriendActionState {
  // The id of the user an action runs for; "" while none runs.
  working: string;
  // The last action's failure, as its text.
  error: string;
}

// Requests, answers to requests and removals. An action is a change to the records: it waits for no other
// and runs while none does, shows its outcome at once, and asks for a poll when it is done.
export class FriendActions extends FeatureStore<FriendActionState> {
  readonly #session: SignedInSession;
  readonly #roster: RosterStore;
  readonly #search: SearchStore;
  readonly #toast: Toast;

  constructor(session: SignedInSession, roster: RosterStore, search: SearchStore, toast: Toast) {
    super({ working: "", error: "" });
    this.#session = session;
    this.#roster = roster;
    this.#search = search;
    this.#toast = toast;
  }

  // True when the server confirmed the action.
  readonly act = async (action: FriendAction, user: User): Promise<boolean> => {
    if (!this.#roster.beginChange()) return false;
    this.#toast.show("");
    this.state.update({ working: user.id, error: "" });
    this.#search.stop();
    const run = this.#session.run;
    try {
      await invoke("friend_action", { action, userId: user.id });
      if (!this.#session.owns(run)) return true;
      this.#toast.show(friendActionToasts[action]);
      this.#roster.applyAction(action, user);
      this.#search.actionDone(action, user);
      return true;
    } catch (code) {
      if (!this.#session.owns(run)) return false;
      if (code === "conflict" || code === "not_found") this.#search.forgetMatch();
      this.state.update({ error: this.#session.expireOn(code) ? "" : errorMessage(code) });
      return false;
    } finally {
      this.#roster.endChange();
      if (this.#session.owns(run)) {
        this.state.update({ working: "" });
        // The local change stands only until the server's roster replaces it.
        this.#roster.refresh();
      }
    }
  };

  readonly clearError = (): void => {
    this.state.update({ error: "" });
  };
}
