import type { SignedInSession } from "../core/signed-in-session";
import { FeatureStore, type Readable } from "../core/store";
import { StoreRun } from "../core/store-run";
import { NO_PRESENCE, type PresenceMap } from "../widgets/presence";
import type { Roster } from "./roster-store";
import { presenceOf } from "./roster-updates";

// How long one successful poll vouches for who is present.
export const PRESENCE_MS = 45_000;

// Who is present, as the roster's last good poll said, for as long as that poll vouches for it. The check runs
// when that time is up and whenever the window is shown or hidden, since a hidden window's timers may run late.
export class PresenceStore extends FeatureStore<PresenceMap> {
  readonly #roster: Readable<Roster>;
  // The poll time found too old; the presence stays empty until a newer poll answers.
  #staleAt = 0;
  #seen: readonly unknown[] = [];
  #timer: ReturnType<typeof setTimeout> | undefined;
  readonly #run: StoreRun;

  constructor(session: SignedInSession, roster: Readable<Roster>) {
    super(NO_PRESENCE);
    this.#run = new StoreRun(session);
    this.#roster = roster;
  }

  start(): void {
    if (!this.#run.begin()) return;
    let armedFor = 0;
    const follow = () => {
      const { syncedAt } = this.#roster.getSnapshot();
      if (syncedAt !== armedFor) {
        armedFor = syncedAt;
        clearTimeout(this.#timer);
        if (syncedAt !== 0) this.#timer = setTimeout(this.#check, PRESENCE_MS);
      }
      this.#show();
    };
    this.#run.own(this.#roster.subscribe(follow));
    this.#run.own(() => clearTimeout(this.#timer));
    this.#run.listen(document, "visibilitychange", this.#check);
    follow();
  }

  dispose(): void {
    this.#run.end();
  }

  readonly #check = (): void => {
    const { syncedAt } = this.#roster.getSnapshot();
    if (syncedAt !== 0 && Date.now() - syncedAt >= PRESENCE_MS) this.#staleAt = syncedAt;
    this.#show();
  };

  #show(): void {
    const { syncedAt, syncError, me, people } = this.#roster.getSnapshot();
    const vouched = syncedAt === this.#staleAt ? 0 : syncedAt;
    const inputs = [vouched, syncError, me, people];
    if (inputs.every((input, i) => Object.is(input, this.#seen[i]))) return;
    this.#seen = inputs;
    this.state.set(presenceOf(vouched, syncError, me, people));
  }
}
