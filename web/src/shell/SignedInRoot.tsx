import { useCallback } from "react";

import { useStore } from "../core/store";
import { Home, type HomeProps } from "../home/Home";
import { PresenceContext } from "../widgets/presence";
import type { User } from "../widgets/user";
import { useSignedIn } from "./useSignedIn";

export type SignedInRootProps = Omit<
  HomeProps,
  "social" | "chat" | "calls" | "rooms" | "session" | "toast" | "onLogout"
> & {
  initial: User;
  onExpired: () => void;
  // The shell's sign-out, given what must happen while the session still holds its token.
  onLogout: (beforeLogout?: () => Promise<void>) => void;
};

// The signed-in tree. `App` keys it by the user's id, so everything below starts anew for another user.
export function SignedInRoot({ initial, onExpired, onLogout, ...props }: SignedInRootProps) {
  const { session, toast, social, chat, calls, rooms } = useSignedIn(initial, onExpired);
  const presence = useStore(social.presence);
  // A call still up is hung up first: once `logout` has dropped the token, no "end" could reach the server.
  const signOut = useCallback(() => onLogout(() => calls.hangUpBeforeSignOut()), [onLogout, calls]);
  return (
    <PresenceContext value={presence}>
      <Home
        {...props}
        session={session}
        toast={toast}
        social={social}
        chat={chat}
        calls={calls}
        rooms={rooms}
        onLogout={signOut}
      />
    </PresenceContext>
  );
}
