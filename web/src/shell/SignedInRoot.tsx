import { useStore } from "../core/store";
import { Home, type HomeProps } from "../home/Home";
import { PresenceContext } from "../widgets/presence";
import type { User } from "../widgets/user";
import { useSignedIn } from "./useSignedIn";

export type SignedInRootProps = Omit<HomeProps, "social" | "chat" | "rooms" | "session" | "toast"> & {
  initial: User;
  onExpired: () => void;
};

// The signed-in tree. `App` keys it by the user's id, so everything below starts anew for another user.
export function SignedInRoot({ initial, onExpired, ...props }: SignedInRootProps) {
  const { session, toast, social, chat, rooms } = useSignedIn(initial, onExpired);
  const presence = useStore(social.presence);
  return (
    <PresenceContext value={presence}>
      <Home {...props} session={session} toast={toast} social={social} chat={chat} rooms={rooms} />
    </PresenceContext>
  );
}
