// A chat store run as the signed-in root runs it, over a roster the test sets. Only tests import this file.
import { vi } from "vitest";

import { SignedInSession } from "../core/signed-in-session";
import { Store } from "../core/store";
import type { Roster } from "../social/roster-store";
import { iva, roster } from "./people";
import type { User } from "../widgets/user";
import { ChatStore } from "../chat/chat-store";

export interface ChatStoreRun {
  session: SignedInSession;
  store: ChatStore;
  onExpired: ReturnType<typeof vi.fn>;
  // The roster's friends as a poll brings them.
  setFriends: (friends: readonly User[], ready: boolean) => void;
  // The root's start and its unmount.
  start: () => void;
  end: () => void;
}

export function chatStoreRun(friends: readonly User[], ready = true): ChatStoreRun {
  const session = new SignedInSession();
  const onExpired = vi.fn();
  session.onExpired(onExpired);
  const polled = new Store<Roster>({
    me: iva,
    people: roster({ friends: [...friends] }),
    ready,
    syncError: "",
    syncedAt: 0,
  });
  const store = new ChatStore(session, polled);
  return {
    session,
    store,
    onExpired,
    setFriends: (next, nextReady) =>
      polled.set({ ...polled.getSnapshot(), people: roster({ friends: [...next] }), ready: nextReady }),
    start: () => {
      session.start();
      store.start();
    },
    end: () => {
      session.end();
      store.dispose();
    },
  };
}
