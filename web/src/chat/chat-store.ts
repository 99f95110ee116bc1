import type { SignedInSession } from "../core/signed-in-session";
import { FeatureStore, type Readable } from "../core/store";
import { pageHidden, StoreRun } from "../core/store-run";
import type { Roster } from "../social/roster-store";
import { errorMessage } from "../widgets/error-messages";
import type { User } from "../widgets/user";
import { chatRecent } from "./chat-api";
import { chatRows, type ChatRow } from "./chat-rows";
import { DraftBook } from "./drafts";

// The recent list is looked at often while it is on the screen, seldom while another pane is.
export const RECENT_SHOWN_MS = 4_000;
export const RECENT_UNSHOWN_MS = 22_000;

const NOT_A_LIST = "offline";

export interface ChatListState {
  rows: readonly ChatRow[];
  // The friends list has arrived: until then no row means nothing yet, not no friends.
  ready: boolean;
  // The last poll's failure, empty when it went through.
  error: string;
}

// Everything of one-to-one chat that outlives a conversation: the recent list, the chat list's rows (over the
// roster's friends) and the drafts of every peer. The signed-in root builds it with the social stores and runs
// it as long as they run.
export class ChatStore extends FeatureStore<ChatListState> {
  readonly drafts = new DraftBook();
  readonly #session: SignedInSession;
  readonly #roster: Readable<Roster>;
  readonly #run: StoreRun;
  #recent: readonly unknown[] = [];
  #friends: readonly User[] = [];
  #shown = true;
  #polling = false;
  #owed = false;
  #stopTimer = () => {};

  constructor(session: SignedInSession, roster: Readable<Roster>) {
    super({ rows: [], ready: false, error: "" });
    this.#session = session;
    this.#roster = roster;
    this.#run = new StoreRun(session);
  }

  start(): void {
    if (!this.#run.begin()) return;
    this.#run.own(this.#roster.subscribe(this.#follow));
    this.#follow();
    this.#run.listen(window, "focus", this.#poll);
    this.#run.listen(document, "visibilitychange", this.#poll);
    this.#restartTimer();
  }

  dispose(): void {
    this.#run.end();
  }

  // Polls now, or once more as soon as the poll that is out has answered.
  readonly refresh = (): void => {
    if (this.#polling) this.#owed = true;
    else this.#poll();
  };

  // Whether the list is on the screen (the chats or the home pane). A change polls at once.
  readonly setVisible = (shown: boolean): void => {
    if (shown === this.#shown) return;
    this.#shown = shown;
    if (this.#run.active) this.#restartTimer();
  };

  // Once the roster is ready, a draft for somebody who is no friend goes.
  readonly #follow = (): void => {
    const { people, ready } = this.#roster.getSnapshot();
    const friends = people.friends;
    if (ready) this.drafts.keepOnly(new Set(friends.map((friend) => friend.id)));
    if (friends === this.#friends && ready === this.getSnapshot().ready) return;
    this.#friends = friends;
    this.state.update({ rows: chatRows(this.#recent, friends), ready });
  };

  // A poll still out (one of an earlier start, too) is followed by a fresh one rather than joined by it.
  #restartTimer(): void {
    this.#stopTimer();
    this.refresh();
    this.#stopTimer = this.#run.every(this.#shown ? RECENT_SHOWN_MS : RECENT_UNSHOWN_MS, this.#poll);
  }

  readonly #poll = (): void => {
    if (!this.#run.active || pageHidden() || this.#polling) return;
    const current = this.#run.ticket();
    this.#polling = true;
    this.#owed = false;
    void chatRecent().then(
      (value) => this.#settle(current, () => this.#take(value)),
      (code: unknown) => this.#settle(current, () => this.#fail(code)),
    );
  };

  #settle(current: () => boolean, apply: () => void): void {
    this.#polling = false;
    if (current()) apply();
    if (this.#owed) this.#poll();
  }

  #take(value: unknown): void {
    if (!Array.isArray(value)) return this.#fail(NOT_A_LIST);
    this.#recent = value;
    this.state.update({ rows: chatRows(value, this.#friends), error: "" });
  }

  #fail(code: unknown): void {
    this.state.update({ error: this.#session.expireOn(code) ? "" : errorMessage(code) });
  }
}
