import { Store, type Readable } from "../core/store";
import type { ChatMessage } from "./chat-records";

// What a conversation leaves behind when it is closed: the unsent text, file and reply, the `client_id` of the last
// send attempt (so that sending the same draft again is the same message to the server), and the send itself
// while it runs, so that a reopened conversation can wait for it: it rejects with its failure's text ("" when
// the failure expired the session).
export interface ChatDraft {
  text: string;
  file: File | null;
  reply: ChatMessage | null;
  nonce?: string;
  pending?: Promise<ChatMessage>;
}

export type DraftMap = ReadonlyMap<string, ChatDraft>;

// The drafts of every peer, by peer id. They live as long as the signed-in session, not one conversation.
export class DraftBook implements Readable<DraftMap> {
  readonly #store = new Store<DraftMap>(new Map());
  readonly subscribe = this.#store.subscribe;
  readonly getSnapshot = this.#store.getSnapshot;

  get(peer: string): ChatDraft | undefined {
    return this.#store.getSnapshot().get(peer);
  }

  put(peer: string, draft: ChatDraft): void {
    const next = new Map(this.#store.getSnapshot());
    next.set(peer, draft);
    this.#store.set(next);
  }

  remove(peer: string): void {
    if (!this.#store.getSnapshot().has(peer)) return;
    const next = new Map(this.#store.getSnapshot());
    next.delete(peer);
    this.#store.set(next);
  }

  // Forgets the drafts of everybody not in `peers` (a friend who left takes their draft along).
  keepOnly(peers: ReadonlySet<string>): void {
    const held = this.#store.getSnapshot();
    if ([...held.keys()].every((peer) => peers.has(peer))) return;
    this.#store.set(new Map([...held].filter(([peer]) => peers.has(peer))));
  }
}
