import type { SignedInSession } from "../core/signed-in-session";
import { FeatureStore } from "../core/store";
import { pageHidden, StoreRun } from "../core/store-run";
import { channelHistory } from "./rooms-api";
import type { ChannelMessage, ChannelPage } from "./rooms-records";
import { roomErrorMessage } from "./room-texts";

export const INBOX_MS = 2_600;

export interface InboxState {
  channel: string;
  // The last newest page; none until the first arrived.
  page: ChannelPage | null;
  error: string;
  // Messages of others that came while nobody looked, and the newest of them.
  unread: number;
  latest: ChannelMessage | null;
  // The drawer is open on this channel while the pane shows it.
  open: boolean;
}

const newestOf = (page: ChannelPage): number => page.messages.at(-1)?.id ?? Number.NEGATIVE_INFINITY;

// The background chat of the joined voice channel: its newest page, polled, so that the voice bar and map can
// count what came unread and show the latest, and the drawer can show the messages without a poll of its own.
// One store per channel: the joined channel changing builds a new one.
export class ChannelInbox extends FeatureStore<InboxState> {
  readonly #session: SignedInSession;
  readonly #myId: string;
  readonly #run: StoreRun;
  #loading = false;
  #shown = false;
  #visible = false;

  constructor(session: SignedInSession, channel: string, myId: string) {
    super({ channel, page: null, error: "", unread: 0, latest: null, open: false });
    this.#session = session;
    this.#myId = myId;
    this.#run = new StoreRun(session);
  }

  start(): void {
    if (!this.#run.begin()) return;
    this.#loading = false;
    this.#run.listen(window, "focus", this.#onFocus);
    this.#run.listen(window, "blur", this.#look);
    this.#run.listen(document, "visibilitychange", this.#look);
    this.#run.every(INBOX_MS, () => {
      if (!pageHidden()) this.#load();
    });
    this.#load();
  }

  dispose(): void {
    this.#run.end();
  }

  // `shown`: the pane shows this channel; `visible`: so does the screen the drawer is on. Leaving the channel
  // closes the drawer.
  readonly setShown = (shown: boolean, visible = shown): void => {
    this.#shown = shown;
    this.#visible = visible;
    if (!shown) this.state.update({ open: false });
    this.#look();
  };

  readonly show = (): void => {
    if (!this.#shown) return;
    this.state.update({ open: true });
    this.#look();
  };

  readonly close = (): void => this.state.update({ open: false });

  readonly retry = (): void => this.#load();

  // A page of the channel that came another way (the answer to a send).
  readonly receive = (page: ChannelPage): void => {
    const held = this.getSnapshot().page;
    if (held !== null && newestOf(page) <= newestOf(held)) {
      this.state.update({ error: "" });
      return;
    }
    const fresh =
      held === null || this.#seen()
        ? []
        : page.messages.filter((message) => message.id > newestOf(held) && message.author.id !== this.#myId);
    const { unread, latest } = this.getSnapshot();
    this.state.update({
      page,
      error: "",
      unread: unread + fresh.length,
      latest: fresh.at(-1) ?? latest,
    });
  };

  readonly #onFocus = (): void => {
    this.#look();
    this.#load();
  };

  readonly #load = (): void => {
    if (!this.#run.active || this.#loading) return;
    const current = this.#run.ticket();
    this.#loading = true;
    const settle = (apply: () => void) => {
      if (!current()) return;
      this.#loading = false;
      apply();
    };
    void channelHistory(this.getSnapshot().channel).then(
      (page) => settle(() => this.receive(page)),
      (failure: unknown) =>
        settle(() => {
          if (!this.#session.expireOn(failure)) this.state.update({ error: roomErrorMessage(failure) });
        }),
    );
  };

  #seen(): boolean {
    return this.#visible && this.getSnapshot().open && !pageHidden() && document.hasFocus();
  }

  // Somebody looks at the drawer: what came is read.
  readonly #look = (): void => {
    if (this.#seen()) this.state.update({ unread: 0, latest: null });
  };
}
