import type { SignedInSession } from "../core/signed-in-session";
import { FeatureStore } from "../core/store";
import { pageHidden, StoreRun } from "../core/store-run";
import { errorMessage } from "../widgets/error-messages";
import type { User } from "../widgets/user";
import { chatEdit, chatHistory, chatSend } from "./chat-api";
import type { ChatMessage, ChatPage } from "./chat-records";
import { conversationTexts, forwardedText } from "./chat-texts";
import type { DraftBook } from "./drafts";
import { mergeMessages } from "./merge-messages";
import { isOfferableFile } from "./media/file-choice";
import { sendChatMessage } from "./send-message";

export const HISTORY_MS = 2_000;

export interface ConversationState {
  // Ascending by id.
  messages: readonly ChatMessage[];
  // The first page has arrived.
  loaded: boolean;
  // Older messages than the oldest held exist.
  more: boolean;
  loadingOlder: boolean;
  historyError: string;
  text: string;
  // The one attachment of the next message.
  file: File | null;
  reply: ChatMessage | null;
  // Edit mode: the own message whose text the composer holds.
  editing: ChatMessage | null;
  sending: boolean;
  composeError: string;
  // A confirmation ("Переслано · …").
  status: string;
  // The message whose forward dialog is open.
  forwarding: ChatMessage | null;
  forwardBusy: boolean;
  // Grows each time the text field should take the focus.
  focusSeq: number;
}

// What the message stream does for the store: the parts of the history rules that need its element.
export interface StreamHooks {
  // Notes the stream's height before an older page is laid in, so that the view can stay on its message.
  rememberAnchor(): void;
  // Scrolls to the newest message from now on.
  stickToBottom(): void;
  // The stream lies under a modal page, where nobody reads it.
  covered(): boolean;
}

export interface ConversationOptions {
  me: User;
  peer: User;
  session: SignedInSession;
  drafts: DraftBook;
  // Something changed that the recent list shows.
  onActivity: () => void;
}

const NO_HOOKS: StreamHooks = { rememberAnchor() {}, stickToBottom() {}, covered: () => false };

// Something to send: a text, a file, or (when editing) a message that keeps its attachment without a text.
export function canSubmit(state: Pick<ConversationState, "text" | "file" | "editing" | "sending">): boolean {
  if (state.sending) return false;
  return state.text.trim() !== "" || state.file !== null || (state.editing?.media_name ?? "") !== "";
}

// One open conversation: its messages, polled and paged, and its composer, whose unsent state lives in the
// shared drafts so that it outlasts the view. Started when the view is placed, disposed when it goes; a send
// that ends after that still settles its draft, but touches nothing else of this store.
export class ConversationStore extends FeatureStore<ConversationState> {
  readonly #run: StoreRun;
  readonly #options: ConversationOptions;
  #hooks: StreamHooks = NO_HOOKS;
  #cursor: number | null = null;
  // The id of the oldest message held; newer pages never bring back anything older than it.
  #oldest: number | null = null;
  #polling = false;
  // A start found a poll of an earlier start still out: a fresh one follows it.
  #pollOwed = false;
  #submitting = false;
  // The `client_id` of each forward (message id "/" friend id) until it has gone through.
  readonly #forwards = new Map<string, string>();

  constructor(options: ConversationOptions) {
    const draft = options.drafts.get(options.peer.id);
    super({
      messages: [],
      loaded: false,
      more: false,
      loadingOlder: false,
      historyError: "",
      text: draft?.text ?? "",
      file: draft?.file ?? null,
      reply: draft?.reply ?? null,
      editing: null,
      sending: draft?.pending !== undefined,
      composeError: "",
      status: "",
      forwarding: null,
      forwardBusy: false,
      focusSeq: 0,
    });
    this.#options = options;
    this.#run = new StoreRun(options.session);
  }

  get #peer(): string {
    return this.#options.peer.id;
  }

  // The stream's element joins the history rules while it is placed; the returned function detaches it.
  attachStream(hooks: StreamHooks): () => void {
    this.#hooks = hooks;
    return () => {
      if (this.#hooks === hooks) this.#hooks = NO_HOOKS;
    };
  }

  start(): void {
    if (!this.#run.begin()) return;
    const pending = this.#options.drafts.get(this.#peer)?.pending;
    if (!pending) return this.#startPolling();
    // A send of an earlier view is still out: this view shows its end, and polls once it is over.
    const current = this.#run.ticket();
    this.state.update({ sending: true });
    this.#showSend(pending, current);
    void pending
      .catch(() => {})
      .then(() => {
        if (current()) this.#startPolling();
      });
  }

  dispose(): void {
    this.#run.end();
  }

  #startPolling(): void {
    this.#run.listen(window, "focus", this.#poll);
    this.#run.listen(document, "visibilitychange", this.#poll);
    this.#run.every(HISTORY_MS, this.#poll);
    if (this.#polling) this.#pollOwed = true;
    else this.#poll();
  }

  readonly #poll = (): void => {
    if (!this.#run.active || this.#polling || pageHidden() || this.#hooks.covered()) return;
    this.#polling = true;
    void this.#pollPages(this.#run.ticket()).finally(() => {
      this.#polling = false;
      if (!this.#pollOwed) return;
      this.#pollOwed = false;
      this.#poll();
    });
  };

  // The newest page first, then every page after the last cursor, for as long as the server says more follow.
  async #pollPages(current: () => boolean): Promise<void> {
    for (;;) {
      let page: ChatPage;
      try {
        page = await chatHistory({ peer: this.#peer, since: this.#cursor });
      } catch (code) {
        this.#fail(code, "historyError", current);
        return;
      }
      if (!current()) return;
      const first = this.#cursor === null;
      let incoming = page.messages;
      if (first) {
        this.#oldest = incoming[0]?.id ?? null;
      } else {
        const oldest = this.#oldest;
        if (oldest !== null) incoming = incoming.filter((message) => message.id >= oldest);
        if (incoming.some((message) => message.sender !== this.#options.me.id)) this.#options.onActivity();
      }
      const now = this.state.getSnapshot();
      this.state.update({
        messages: mergeMessages(now.messages, incoming),
        loaded: true,
        historyError: "",
        ...(first ? { more: page.more } : {}),
      });
      this.#cursor = page.cursor;
      if (first || !page.more) return;
    }
  }

  readonly loadOlder = (): void => {
    const { more, loadingOlder } = this.state.getSnapshot();
    const before = this.#oldest;
    if (!more || loadingOlder || before === null || !this.#run.active) return;
    const current = this.#run.ticket();
    this.state.update({ loadingOlder: true });
    chatHistory({ peer: this.#peer, before }).then(
      (page) => {
        if (!current()) return;
        const oldest = page.messages[0]?.id;
        if (oldest !== undefined) {
          this.#hooks.rememberAnchor();
          this.#oldest = oldest;
        }
        const now = this.state.getSnapshot();
        this.state.update({
          messages: mergeMessages(now.messages, page.messages),
          more: page.more,
          composeError: "",
          loadingOlder: false,
        });
      },
      (code: unknown) => {
        if (current()) this.state.update({ loadingOlder: false });
        this.#fail(code, "composeError", current);
      },
    );
  };

  readonly setText = (text: string): void => {
    if (this.state.getSnapshot().sending) return;
    this.state.update({ text });
    this.#keepDraft();
  };

  // A dropped, pasted or picked file; a file that cannot be sent is refused here, before anything is read.
  readonly attachFiles = (files: readonly File[]): void => {
    const now = this.state.getSnapshot();
    if (now.sending || now.editing || now.forwarding) return;
    if (files.length !== 1) {
      this.state.update({ composeError: conversationTexts.oneFileAtATime });
      return;
    }
    const file = files[0]!;
    if (!isOfferableFile(file)) {
      this.state.update({ composeError: errorMessage("invalid_media") });
      return;
    }
    this.state.update({ file, composeError: "", focusSeq: now.focusSeq + 1 });
    this.#keepDraft();
  };

  readonly removeFile = (): void => {
    if (this.state.getSnapshot().sending) return;
    this.state.update({ file: null });
    this.#keepDraft();
  };

  // Whether a dragged file would be taken now.
  canDrop(): boolean {
    const { sending, editing, forwarding } = this.state.getSnapshot();
    return !sending && !editing && !forwarding;
  }

  readonly removeReply = (): void => {
    if (this.state.getSnapshot().sending) return;
    this.state.update({ reply: null });
    this.#keepDraft();
  };

  readonly replyTo = (message: ChatMessage): void => {
    if (this.state.getSnapshot().editing) this.#leaveEdit();
    this.state.update({ reply: message, focusSeq: this.state.getSnapshot().focusSeq + 1 });
    this.#keepDraft();
  };

  // The stored draft stays as it is while the composer holds the edited text, and comes back afterwards.
  readonly startEdit = (message: ChatMessage): void => {
    const now = this.state.getSnapshot();
    if (now.sending) return;
    this.state.update({
      editing: message,
      text: message.body,
      file: null,
      reply: null,
      composeError: "",
      focusSeq: now.focusSeq + 1,
    });
  };

  readonly cancelEdit = (): void => {
    if (!this.state.getSnapshot().sending) this.#leaveEdit();
  };

  #leaveEdit(): void {
    const draft = this.#options.drafts.get(this.#peer);
    this.state.update({
      editing: null,
      text: draft?.text ?? "",
      file: draft?.file ?? null,
      reply: draft?.reply ?? null,
    });
  }

  // Every change of the composer outside edit mode is the peer's draft; a changed draft is a new message to
  // the server, so its `client_id` goes.
  #keepDraft(): void {
    const { text, file, reply, editing } = this.state.getSnapshot();
    if (editing) return;
    const { drafts } = this.#options;
    const stored = drafts.get(this.#peer);
    if (stored && stored.text === text && stored.file === file && stored.reply === reply) return;
    if (text === "" && file === null && reply === null) drafts.remove(this.#peer);
    else drafts.put(this.#peer, { text, file, reply });
  }

  readonly submit = (): void => {
    const now = this.state.getSnapshot();
    if (!canSubmit(now) || this.#submitting || !this.#run.active) return;
    this.#submitting = true;
    this.state.update({ sending: true, composeError: "", status: "" });
    if (now.editing) this.#saveEdit(now.editing, now.text);
    else this.#send(now.text, now.file, now.reply);
  };

  #saveEdit(message: ChatMessage, text: string): void {
    const current = this.#run.ticket();
    chatEdit({ peer: this.#peer, id: message.id, text })
      .then(
        (answer) => {
          this.#options.onActivity();
          if (!current()) return;
          this.#leaveEdit();
          this.#merge(answer);
        },
        (code: unknown) => this.#fail(code, "composeError", current),
      )
      .finally(() => this.#sent(current));
  }

  #send(text: string, file: File | null, reply: ChatMessage | null): void {
    const { drafts } = this.#options;
    const peer = this.#peer;
    const draft = { text, file, reply, nonce: drafts.get(peer)?.nonce ?? crypto.randomUUID() };
    // The draft's side of the send runs whether or not a view is still there to show it. It also turns a
    // failure into its text, so that the one that expires the session does so once, whichever view shows it.
    const pending: Promise<ChatMessage> = sendChatMessage(peer, draft).then(
      (message) => {
        if (drafts.get(peer)?.pending === pending) {
          drafts.remove(peer);
          this.#options.onActivity();
        }
        return message;
      },
      (code: unknown) => {
        if (drafts.get(peer)?.pending === pending) drafts.put(peer, draft);
        throw this.#failureText(code);
      },
    );
    drafts.put(peer, { ...draft, pending });
    this.#showSend(pending, this.#run.ticket());
  }

  // The view's side of a send, its own or one a closed view of this peer left running.
  #showSend(pending: Promise<ChatMessage>, current: () => boolean): void {
    pending
      .then(
        (message) => {
          if (!current()) return;
          this.#hooks.stickToBottom();
          this.state.update({ text: "", file: null, reply: null });
          this.#merge(message);
        },
        (text: string) => {
          if (current()) this.state.update({ composeError: text });
        },
      )
      .finally(() => this.#sent(current));
  }

  #sent(current: () => boolean): void {
    this.#submitting = false;
    if (current()) this.state.update({ sending: false });
  }

  #merge(message: ChatMessage): void {
    const now = this.state.getSnapshot();
    this.state.update({ messages: mergeMessages(now.messages, [message]) });
  }

  readonly openForward = (message: ChatMessage): void => {
    this.state.update({ forwarding: message, composeError: "" });
  };

  readonly closeForward = (): void => {
    if (!this.state.getSnapshot().forwardBusy) this.state.update({ forwarding: null, composeError: "" });
  };

  readonly forwardTo = (friend: User): void => {
    const { forwarding, forwardBusy } = this.state.getSnapshot();
    if (!forwarding || forwardBusy || !this.#run.active) return;
    const key = `${forwarding.id}/${friend.id}`;
    const clientId = this.#forwards.get(key) ?? crypto.randomUUID();
    this.#forwards.set(key, clientId);
    const current = this.#run.ticket();
    this.state.update({ forwardBusy: true, composeError: "" });
    chatSend({ peer: friend.id, input: { client_id: clientId, body: "", forward: forwarding.id } }).then(
      (answer) => {
        this.#options.onActivity();
        this.#forwards.delete(key);
        if (!current()) return;
        if (friend.id === this.#peer) this.#merge(answer);
        this.state.update({ forwarding: null, forwardBusy: false, status: forwardedText(friend) });
      },
      (code: unknown) => {
        if (current()) this.state.update({ forwardBusy: false });
        this.#fail(code, "composeError", current);
      },
    );
  };

  // An "unauthorized" expires the session whenever it comes; any other code is shown while the view is there.
  #fail(code: unknown, place: "historyError" | "composeError", current: () => boolean): void {
    const text = this.#failureText(code);
    if (current()) this.state.update({ [place]: text });
  }

  #failureText(code: unknown): string {
    return this.#options.session.expireOn(code) ? "" : errorMessage(code);
  }
}
