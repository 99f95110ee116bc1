// People and rosters for the social tests. Only tests import this file.
import { act } from "@testing-library/react";

import type { Friends } from "../social/social-records";
import type { User } from "../widgets/user";
import type { FakeBridge } from "./fake-bridge";

const person = (
  id: string,
  nickname: string,
  display_name: string,
  avatar_id: number,
  status: User["status"],
) => ({ id, nickname, display_name, avatar_id, status }) satisfies User;

export const iva = person("a1f0c3e2-0000-4000-8000-000000000001", "iva_k", "Ива Корнева", 3, "busy");
export const lev = person("a1f0c3e2-0000-4000-8000-000000000002", "lev_2", "Лев", 1, "away");
export const mira = person("a1f0c3e2-0000-4000-8000-000000000003", "mira", "Мира Солнцева", 6, "online");
export const oleg = person("a1f0c3e2-0000-4000-8000-000000000004", "oleg_77", "Олег", 4, "online");
export const tanya = person("a1f0c3e2-0000-4000-8000-000000000005", "tanya", "Таня", 5, "busy");

export function roster(change: Partial<Friends> = {}): Required<Friends> {
  return {
    friends: [lev, mira],
    incoming: [oleg],
    outgoing: [tanya],
    can_invite: true,
    online_ids: [lev.id],
    ...change,
  };
}

// A host that answers every poll with these records until told otherwise. The call store's poll finds no call.
export function scriptPolls(bridge: FakeBridge, me: User = iva, people: Friends = roster()): void {
  bridge.answer("get_profile", me);
  bridge.answer("get_friends", people);
  bridge.answer("personal_call", { call: null, finished: null });
}

// Lets every answer the fake bridge already has travel through the page's promise chains.
export async function settle(): Promise<void> {
  await act(async () => {
    for (let i = 0; i < 40; i++) await Promise.resolve();
  });
}
