import { useEffect, useState } from "react";

import type { User } from "../widgets/user";
import { ChatStore } from "./chat-store";

export interface ChatRecentOptions {
  friends: readonly User[];
  // The friends list has arrived at least once.
  ready: boolean;
  // The chat list (or the home pane's recent visits) is on the screen.
  visible: boolean;
  onExpired: () => void;
}

// The chat store of the signed-in home, running while the home is placed.
export function useChatRecent({ friends, ready, visible, onExpired }: ChatRecentOptions): ChatStore {
  const [store] = useState(() => new ChatStore());

  // Everything is handed over before the start, so that its first poll already runs at the right period.
  useEffect(() => store.setOnExpired(onExpired), [store, onExpired]);
  useEffect(() => store.setFriends(friends, ready), [store, friends, ready]);
  useEffect(() => store.setVisible(visible), [store, visible]);
  useEffect(() => {
    store.start();
    return () => store.dispose();
  }, [store]);
  return store;
}
