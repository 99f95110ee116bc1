import { invoke } from "../core/host-bridge";
import type { SignedInSession } from "../core/signed-in-session";
import { FeatureStore } from "../core/store";
import { errorMessage } from "../widgets/error-messages";
import type { Toast } from "../widgets/toast";
import type { FriendActions } from "./friend-actions";
import type { RosterStore } from "./roster-store";
import type { ProfileUpdate } from "./social-records";
import { socialTexts } from "./social-texts";

export interface ProfileSave {
  saving: boolean;
}

// Saves the signed-in user's profile. A save is a change to the records like a friend action: it waits for
// none, runs only once the profile is known, and the server's answer replaces the own record.
export class ProfileStore extends FeatureStore<ProfileSave> {
  readonly #session: SignedInSession;
  readonly #roster: RosterStore;
  readonly #actions: FriendActions;
  readonly #toast: Toast;

  constructor(session: SignedInSession, roster: RosterStore, actions: FriendActions, toast: Toast) {
    super({ saving: false });
    this.#session = session;
    this.#roster = roster;
    this.#actions = actions;
    this.#toast = toast;
  }

  // The failure's text, "" when saved (or when the failure ended the session).
  readonly save = async (update: ProfileUpdate): Promise<string> => {
    if (!this.#roster.getSnapshot().ready || !this.#roster.beginChange()) return socialTexts.wait;
    this.#toast.show("");
    this.#actions.clearError();
    this.state.update({ saving: true });
    const run = this.#session.run;
    try {
      const saved = await invoke("update_profile", { input: update });
      if (!this.#session.owns(run)) return "";
      this.#roster.replaceMe(saved);
      this.#toast.show(socialTexts.profileSaved);
      return "";
    } catch (code) {
      return this.#session.expireOn(code) ? "" : errorMessage(code);
    } finally {
      this.#roster.endChange();
      if (this.#session.owns(run)) this.state.update({ saving: false });
    }
  };
}
