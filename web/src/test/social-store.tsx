// Renders social components over a real store that polls the fake bridge. Only tests import this file.
import { render } from "@testing-library/react";
import type { ReactNode } from "react";
import { vi } from "vitest";

import type { Friends } from "../social/social-records";
import { useSocial, type Social } from "../social/useSocial";
import { PresenceContext } from "../widgets/presence";
import type { User } from "../widgets/user";
import { installFakeBridge, type FakeBridge } from "./fake-bridge";
import { iva, roster, scriptPolls, settle } from "./people";

export interface StoreView {
  bridge: FakeBridge;
  onExpired: ReturnType<typeof vi.fn>;
  store: () => Social;
  unmount: () => void;
}

export async function renderWithStore(
  ui: (social: Social) => ReactNode,
  options: { me?: User; people?: Friends; bridge?: FakeBridge } = {},
): Promise<StoreView> {
  const bridge = options.bridge ?? installFakeBridge();
  if (!options.bridge) scriptPolls(bridge, options.me ?? iva, options.people ?? roster());
  const onExpired = vi.fn();
  let latest: Social | undefined;
  function Host() {
    const social = useSocial(options.me ?? iva, onExpired);
    latest = social;
    return <PresenceContext value={social.presence}>{ui(social)}</PresenceContext>;
  }
  const { unmount } = render(<Host />);
  await settle();
  return { bridge, onExpired, store: () => latest!, unmount };
}
