import { Store, type Readable } from "../core/store";
import { errorMessage } from "../widgets/error-messages";
import type { User } from "../widgets/user";
import { chatRecent } from "./chat-api";
import { chatRows, type ChatRow } from "./chat-rows";
import { DraftBook } from "./drafts";
import { Lifetime, pageHidden } from "./lifetime";

// The recent list is looked at often while it is on the screen, seldom while another pane is.
export const RECENT_SHOWN_MS = 4_000;
export const RECENT_UNSHOWN_MS = 22_000;

const UNAUTHORIZED = "unauthorized";
const NOT_A_LIST = "offline";

export interface ChatListState {
  rows: readonly ChatRow[];
  // The friends list has arrived: until then no row means nothing yet, not no friends.
  ready: boolean;
  // The last poll's failure, empty when it went through.
  error: string;
}

// Everything of one-to-one chat that outlives a conversation: the recent list, the chat list's rows and the
// drafts of every peer. The signed-in home creates one, starts it when it is placed and disposes it when it
// goes; from then on its timers are stopped and answers that arrive late change nothing.
export class ChatStore {
  readonly drafts = new DraftBook();
  readonly #list = new Store<ChatListState>({ rows: [], ready: false, error: "" });
  readonly #life = new Lifetime();
  #onExpired = () => {};
  #recent: readonly unknown[] = [];
  #friends: readonly User[] = [];
  #shown = true;
  #polling = false;
  #owed = false;
  #expired = false;
  #stopTimer = () => {};

  get list(): Readable<ChatListState> {
    return this.#list;
  }

  // The session flow's way back to sign-in; the home may hand over a new one at any render.
  setOnExpired(onExpired: () => void): void {
    this.#onExpired = onExpired;
  }

  start(): void {
    if (this.#expired || !this.#life.begin()) return;
    this.#life.onReturn(this.#poll);
    this.#restartTimer();
  }

  dispose(): void {
    this.#life.end();
  }

  // Polls now, or once more as soon as the poll that is out has answered.
  readonly refresh = (): void => {
    if (this.#polling) this.#owed = true;
    else this.#poll();
  };

  // Hands an "unauthorized" of any chat command to the session flow: once, and only while the store runs.
  readonly expire = (): void => {
    if (this.#expired || !this.#life.running) return;
    this.#expired = true;
    this.#life.end();
    this.#onExpired();
  };

  // The social store's friends; once that store is ready, a draft for somebody who is no friend goes.
  setFriends(friends: readonly User[], ready: boolean): void {
    if (ready) this.drafts.keepOnly(new Set(friends.map((friend) => friend.id)));
    if (friends === this.#friends && ready === this.#list.getSnapshot().ready) return;
    this.#friends = friends;
    this.#list.update({ rows: chatRows(this.#recent, friends), ready });
  }

  // Whether the list is on the screen (the chats or the home pane). A change polls at once.
  setVisible(shown: boolean): void {
    if (shown === this.#shown) return;
    this.#shown = shown;
    if (this.#life.running) this.#restartTimer();
  }

  // A poll still out (one of an earlier start, too) is followed by a fresh one rather than joined by it.
  #restartTimer(): void {
    this.#stopTimer();
    this.refresh();
    this.#stopTimer = this.#life.every(this.#shown ? RECENT_SHOWN_MS : RECENT_UNSHOWN_MS, this.#poll);
  }

  readonly #poll = (): void => {
    if (!this.#life.running || pageHidden() || this.#polling) return;
    const current = this.#life.token();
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
    if (this.#owed && this.#life.running) this.#poll();
  }

  #take(value: unknown): void {
    if (!Array.isArray(value)) return this.#fail(NOT_A_LIST);
    this.#recent = value;
    this.#list.update({ rows: chatRows(value, this.#friends), error: "" });
  }

  #fail(code: unknown): void {
    if (code === UNAUTHORIZED) return this.expire();
    this.#list.update({ error: errorMessage(code) });
  }
}
