import { FeatureStore } from "../core/store";
import { pageHidden, StoreRun } from "../core/store-run";
import type { User } from "../widgets/user";
import { mergeChannelPage, type ChannelHistory, type PageKind, type ScrollIntent } from "./channel-merge";
import { channelHistory, channelSend } from "./rooms-api";
import type { Channel, ChannelPage } from "./rooms-records";
import type { RoomsStore } from "./rooms-store";
import { roomErrorMessage } from "./room-texts";

export const CHANNEL_POLL_MS = 2_600;
// The slow-mode countdown shows whole seconds; half a second keeps it from skipping one.
export const WAIT_TICK_MS = 500;
export const MESSAGE_MAX = 2000;
// From this length on the hint line counts the characters.
export const COUNT_FROM = 1801;

export interface ChannelChatState extends ChannelHistory {
  loadError: string;
  sendError: string;
  loadingOlder: boolean;
  sending: boolean;
  draft: string;
  // The moment the next send is allowed under slow mode (0: now), and the clock it is compared with.
  waitUntil: number;
  now: number;
  // What the view does with its scroll after the next render; `scrollSeq` grows with every new intent.
  scroll: ScrollIntent;
  scrollSeq: number;
  // Grows each time the text box should take the focus.
  focusSeq: number;
}

// What the chat needs of the joined voice channel's inbox: its page stands in for the chat's own polls.
export interface InboxLink {
  page: ChannelPage | null;
  error: string;
  retry: () => void;
  receive: (page: ChannelPage) => void;
}

// What the view tells the store about its message list.
export interface ScrollHooks {
  // The reader is within reach of the newest message.
  nearBottom(): boolean;
  // The list lies in an inert part of the page, where nobody reads it.
  covered(): boolean;
}

export interface ChannelChatOptions {
  model: RoomsStore;
  channel: Channel;
  owner: boolean;
  me: Pick<User, "id">;
  onSent: () => void;
  inbox?: InboxLink;
}

const NO_HOOKS: ScrollHooks = { nearBottom: () => true, covered: () => false };

// The remaining whole seconds of a slow-mode wait, rounded up; 0 when sending is allowed.
export const waitSeconds = (state: Pick<ChannelChatState, "waitUntil" | "now">): number =>
  Math.max(0, Math.ceil((state.waitUntil - state.now) / 1000));

// A member of a read-only channel may not write in it; its owner may.
export const writable = (channel: Channel, owner: boolean): boolean => owner || !channel.read_only;

// One open channel chat: its loaded history, polled (or fed by the inbox) and paged, and its composer, whose
// draft, retry nonce and send in flight live in the rooms store so that they outlast the chat.
export class ChannelChatStore extends FeatureStore<ChannelChatState> {
  #options: ChannelChatOptions;
  readonly #run: StoreRun;
  #hooks: ScrollHooks = NO_HOOKS;
  #loading = false;
  // The `before` of the last failed load, repeated by its retry.
  #failedBefore: number | undefined = undefined;
  #stopTicking = () => {};

  constructor(options: ChannelChatOptions) {
    const { model, channel } = options;
    super({
      messages: [],
      more: false,
      loaded: false,
      loadError: "",
      sendError: "",
      loadingOlder: false,
      sending: model.pending.has(channel.id),
      draft: model.drafts.get(channel.id) ?? "",
      waitUntil: 0,
      now: Date.now(),
      scroll: "none",
      scrollSeq: 0,
      focusSeq: 0,
    });
    this.#options = options;
    this.#run = new StoreRun(options.model.session);
  }

  get channelId(): string {
    return this.#options.channel.id;
  }

  setHooks(hooks: ScrollHooks): void {
    this.#hooks = hooks;
  }

  // The channel record and the rest may change while the chat is open (its settings edited).
  setOptions(options: ChannelChatOptions): void {
    const before = this.#options;
    this.#options = options;
    const rule = (one: ChannelChatOptions) => [one.channel.slowmode, one.owner, one.me.id].join("\n");
    if (rule(before) !== rule(options)) this.#rewait();
  }

  start(): void {
    if (!this.#run.begin()) return;
    this.#loading = false;
    const pending = this.#options.model.pending.get(this.channelId);
    if (pending) {
      this.state.update({ sending: true });
      void this.#settleSend(pending, this.#run.ticket());
    }
    this.#bumpFocus();
    this.#rewait();
    if (this.#options.inbox) return;
    this.#run.listen(window, "focus", this.#poll);
    this.#run.every(CHANNEL_POLL_MS, this.#poll);
    this.#poll();
  }

  dispose(): void {
    this.#stopTicking();
    this.#run.end();
  }

  // A new page of the inbox; it never takes the focus, only opening the chat does.
  readonly takeInboxPage = (page: ChannelPage | null): void => {
    if (page) this.#merge(page, "history");
  };

  readonly loadOlder = (): void => {
    const oldest = this.getSnapshot().messages[0]?.id;
    if (oldest !== undefined) this.#load(oldest);
  };

  readonly retry = (): void => {
    const { inbox } = this.#options;
    if (inbox && this.#failedBefore === undefined) inbox.retry();
    else this.#load(this.#failedBefore);
  };

  readonly setDraft = (text: string): void => {
    const { drafts } = this.#options.model;
    if (text === "") drafts.delete(this.channelId);
    else drafts.set(this.channelId, text);
    this.state.update({ draft: text, sendError: "" });
  };

  readonly send = (): void => {
    const { model, channel, owner } = this.#options;
    const id = channel.id;
    const text = this.getSnapshot().draft.trim();
    if (
      model.pending.has(id) ||
      !writable(channel, owner) ||
      waitSeconds(this.#clocked()) > 0 ||
      text === ""
    ) {
      return;
    }
    this.state.update({ sending: true, sendError: "" });
    const retry = model.retries.get(id);
    const nonce = retry?.text === text ? retry.nonce : crypto.randomUUID();
    model.retries.set(id, { text, nonce });
    const sent = channelSend(id, text, nonce);
    model.pending.set(id, sent);
    void this.#settleSend(sent, this.#run.ticket());
  };

  readonly #poll = (): void => {
    if (pageHidden() || this.#hooks.covered()) return;
    this.#load(undefined);
  };

  #load(before: number | undefined): void {
    if (!this.#run.active || this.#loading) return;
    const current = this.#run.ticket();
    this.#loading = true;
    if (before !== undefined) this.state.update({ loadingOlder: true });
    const settle = (apply: () => void) => {
      if (!current()) return;
      this.#loading = false;
      this.state.update({ loadingOlder: false });
      apply();
    };
    void channelHistory(this.channelId, before).then(
      (page) =>
        settle(() => {
          this.#failedBefore = undefined;
          this.state.update({ loadError: "" });
          this.#merge(page, before === undefined ? "history" : "before");
        }),
      (failure: unknown) =>
        settle(() => {
          this.#failedBefore = before;
          if (!this.#options.model.expireOn(failure)) {
            this.state.update({ loadError: roomErrorMessage(failure) });
          }
        }),
    );
  }

  // Every chat that awaits a send settles it; the first to do so clears the store's maps for it, and only a
  // chat that is still open touches its own state.
  async #settleSend(sent: Promise<ChannelPage>, current: () => boolean): Promise<void> {
    const { model } = this.#options;
    const id = this.channelId;
    try {
      const page = await sent;
      if (model.pending.get(id) === sent) {
        model.retries.delete(id);
        model.drafts.delete(id);
        this.#options.onSent();
      }
      if (current()) {
        this.state.update({ draft: "", loadError: "" });
        this.#options.inbox?.receive(page);
        this.#merge(page, "send");
      }
    } catch (failure) {
      if (current() && !model.expireOn(failure)) this.state.update({ sendError: roomErrorMessage(failure) });
    } finally {
      if (model.pending.get(id) === sent) model.pending.delete(id);
      if (current()) {
        this.state.update({ sending: false });
        this.#bumpFocus();
      }
    }
  }

  #merge(page: ChannelPage, kind: PageKind): void {
    const held = this.getSnapshot();
    const { history, scroll } = mergeChannelPage(held, page, kind, this.#hooks.nearBottom());
    if (history !== held) {
      this.state.update({ messages: history.messages, more: history.more, loaded: history.loaded });
    }
    if (scroll !== "none") this.state.update({ scroll, scrollSeq: held.scrollSeq + 1 });
    this.#rewait();
  }

  #bumpFocus(): void {
    this.state.update({ focusSeq: this.getSnapshot().focusSeq + 1 });
  }

  #clocked(): ChannelChatState {
    this.state.update({ now: Date.now() });
    return this.getSnapshot();
  }

  // Slow mode holds a member back from their newest loaded message for the channel's pause; the owner never.
  #rewait(): void {
    const { channel, owner, me } = this.#options;
    const { messages } = this.getSnapshot();
    let waitUntil = 0;
    if (!owner && channel.slowmode > 0) {
      const mine = messages.findLast((message) => message.author.id === me.id);
      if (mine) waitUntil = mine.created_at + channel.slowmode * 1000;
    }
    this.state.update({ waitUntil, now: Date.now() });
    this.#stopTicking();
    this.#stopTicking = () => {};
    if (waitUntil <= Date.now() || !this.#run.active) return;
    this.#stopTicking = this.#run.every(WAIT_TICK_MS, () => {
      this.state.update({ now: Date.now() });
      if (this.getSnapshot().now >= waitUntil) this.#stopTicking();
    });
  }
}

const READ_ONLY_HINT = "Только чтение для участников";

// The hint above the text box: the channel's rule or wait, then the length once it nears the limit.
export function composeHint(
  state: Pick<ChannelChatState, "waitUntil" | "now" | "draft">,
  channel: Channel,
): string {
  const wait = waitSeconds(state);
  const rule = channel.read_only
    ? READ_ONLY_HINT
    : wait > 0
      ? `Отправить через ${wait} с`
      : channel.slowmode > 0
        ? `Пауза между сообщениями · ${channel.slowmode} с`
        : "";
  const count = state.draft.length >= COUNT_FROM ? `${state.draft.length}/${MESSAGE_MAX}` : "";
  return `${rule} ${count}`.trim();
}
