import { describe, expect, it } from "vitest";

import { iva, lev, mira, oleg, roster, tanya } from "../test/people";
import { matchAfterPoll } from "./roster-updates";
import type { Relation } from "./social-records";

const stranger = { ...oleg, id: "a1f0c3e2-0000-4000-8000-0000000000ff", nickname: "new_one" };
const fresh = (user: typeof lev) => ({ ...user, display_name: `${user.display_name} (новое)` });

describe("matchAfterPoll", () => {
  const people = roster({
    friends: [fresh(lev), fresh(mira)],
    incoming: [fresh(oleg)],
    outgoing: [fresh(tanya)],
  });

  it.each<[string, typeof lev, Relation, { user: typeof lev; relation: Relation } | undefined]>([
    ["the user themselves", iva, "none", { user: fresh(iva), relation: "self" }],
    ["a friend found as a stranger", mira, "none", { user: fresh(mira), relation: "friend" }],
    ["a request that came in", oleg, "none", { user: fresh(oleg), relation: "incoming" }],
    ["a request that went out", tanya, "friend", { user: fresh(tanya), relation: "outgoing" }],
    ["a stranger who stays one", stranger, "none", { user: stranger, relation: "none" }],
    ["a friend who is gone", stranger, "friend", undefined],
    ["a request that is gone", stranger, "outgoing", undefined],
  ])("takes the fresh record for %s", (_name, user, relation, expected) => {
    expect(matchAfterPoll({ user, relation }, fresh(iva), people)).toEqual(expected);
  });

  it("looks in friends before requests when a user is in both", () => {
    const both = roster({ friends: [lev], incoming: [lev], outgoing: [] });
    expect(matchAfterPoll({ user: lev, relation: "none" }, iva, both)?.relation).toBe("friend");
  });
});
