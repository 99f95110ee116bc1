// Renders social components over a real store that polls the fake bridge. Only tests import this file.
import { render } from "@testing-library/react";
import type { ReactNode } from "react";
import { vi } from "vitest";

import { installFakeBridge, type FakeBridge } from "../test/fake-bridge";
import { PresenceContext } from "../widgets/presence";
import type { User } from "../widgets/user";
import type { Friends } from "./social-records";
import { iva, roster, scriptPolls, settle } from "./test-people";
import { useSocial, type Social } from "./useSocial";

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
