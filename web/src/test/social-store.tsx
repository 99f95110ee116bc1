// Runs the signed-in tree's stores as its root does, against the fake bridge: on their own (`startSocial`) or
// under social components (`renderWithStore`). Only tests import this file.
import { render, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { vi } from "vitest";

import { useStore } from "../core/store";
import { useSignedIn, type SignedIn } from "../shell/useSignedIn";
import type { Friends } from "../social/social-records";
import { PresenceContext } from "../widgets/presence";
import type { User } from "../widgets/user";
import { installFakeBridge, type FakeBridge } from "./fake-bridge";
import { iva, roster, scriptPolls, settle } from "./people";

export interface StoreView extends SignedIn {
  bridge: FakeBridge;
  onExpired: ReturnType<typeof vi.fn>;
  // Unmounts the root, which disposes of its stores.
  unmount: () => void;
}

interface StoreOptions {
  me?: User;
  people?: Friends;
  // A bridge the test scripted itself; the polls are then not scripted here.
  bridge?: FakeBridge;
  // false: a fresh bridge that answers no poll.
  poll?: false;
}

function scripted(options: StoreOptions): FakeBridge {
  if (options.bridge) return options.bridge;
  const bridge = installFakeBridge();
  if (options.poll !== false) scriptPolls(bridge, options.me ?? iva, options.people ?? roster());
  return bridge;
}

// The stores of a signed-in root that renders nothing else, once the first poll's answers have arrived.
export async function startSocial(options: StoreOptions & { initial?: User } = {}): Promise<StoreView> {
  const bridge = scripted(options);
  const onExpired = vi.fn();
  const hook = renderHook(() => useSignedIn(options.initial ?? { ...iva, status: "busy" }, onExpired));
  await settle();
  return { ...hook.result.current, bridge, onExpired, unmount: hook.unmount };
}

export async function renderWithStore(
  ui: (signedIn: SignedIn) => ReactNode,
  options: StoreOptions = {},
): Promise<StoreView> {
  const bridge = scripted(options);
  const onExpired = vi.fn();
  let stores: SignedIn | undefined;
  function Host() {
    const signedIn = useSignedIn(options.me ?? iva, onExpired);
    stores = signedIn;
    const presence = useStore(signedIn.social.presence);
    return <PresenceContext value={presence}>{ui(signedIn)}</PresenceContext>;
  }
  const { unmount } = render(<Host />);
  await settle();
  return { ...stores!, bridge, onExpired, unmount };
}
