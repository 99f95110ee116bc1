import { Home, type HomeProps } from "../home/Home";
import { useSocial } from "../social/useSocial";
import { PresenceContext } from "../widgets/presence";

export type SignedInRootProps = Omit<HomeProps, "social">;

// The signed-in tree. `App` keys it by the user's id, so everything below starts anew for another user.
export function SignedInRoot(props: SignedInRootProps) {
  const social = useSocial(props.initial, props.onExpired);
  return (
    <PresenceContext value={social.presence}>
      <Home {...props} social={social} />
    </PresenceContext>
  );
}
