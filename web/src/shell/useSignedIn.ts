import { useEffect, useState } from "react";

import { PersonalCallStore } from "../calls/personal-call-store";
import { ChatStore } from "../chat/chat-store";
import { SignedInSession } from "../core/signed-in-session";
import { RoomsStore } from "../rooms/rooms-store";
import { createSocialStores, type SocialStores } from "../social/social-stores";
import { Toast } from "../widgets/toast";
import type { User } from "../widgets/user";

// Everything the signed-in tree holds outside React: the session's hold, the shared toast and each feature's
// stores.
export interface SignedIn {
  session: SignedInSession;
  toast: Toast;
  social: SocialStores;
  chat: ChatStore;
  calls: PersonalCallStore;
  rooms: RoomsStore;
}

// Builds the signed-in tree's stores once, runs them while the tree is mounted and disposes of them when it
// unmounts, so that no timer runs on and no late answer touches anything. `onExpired` is told of the first
// "unauthorized" answer.
export function useSignedIn(initial: User, onExpired: () => void): SignedIn {
  const [signedIn] = useState<SignedIn>(() => {
    const session = new SignedInSession();
    const toast = new Toast();
    const social = createSocialStores(initial, session, toast);
    return {
      session,
      toast,
      social,
      chat: new ChatStore(session, social.roster),
      calls: new PersonalCallStore(session),
      rooms: new RoomsStore(session),
    };
  });

  useEffect(() => signedIn.session.onExpired(onExpired), [signedIn, onExpired]);

  useEffect(() => {
    const { session, toast, social, chat, calls, rooms } = signedIn;
    session.start();
    social.start();
    chat.start();
    calls.start();
    rooms.start();
    return () => {
      session.end();
      social.dispose();
      chat.dispose();
      calls.dispose();
      rooms.dispose();
      toast.dispose();
    };
  }, [signedIn]);

  return signedIn;
}
