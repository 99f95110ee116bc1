import { Home, type HomeProps } from "../home/Home";
import { NO_PRESENCE, PresenceContext, type PresenceMap } from "../widgets/presence";

export type SignedInRootProps = HomeProps;

// The signed-in tree. `App` keys it by the user's id, so everything below starts anew for another user.
export function SignedInRoot(props: SignedInRootProps) {
  // The friends store takes this line's place: `const social = useSocial(props.initial, props.onExpired)`,
  // its `presence` here and `social` on the home. Until then nobody shows a status.
  const presence: PresenceMap = NO_PRESENCE;
  return (
    <PresenceContext value={presence}>
      <Home {...props} />
    </PresenceContext>
  );
}
