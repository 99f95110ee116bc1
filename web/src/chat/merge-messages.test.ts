import { describe, expect, it } from "vitest";

import type { ChatMessage } from "./chat-records";
import { mergeMessages } from "./merge-messages";
import { message } from "../test/chat-messages";

const held = [message(2), message(5, { revision: 3, body: "изменено" })];
const summary = (list: readonly ChatMessage[]) => list.map(({ id, revision }) => `${id}r${revision}`);

describe("mergeMessages", () => {
  it.each([
    {
      name: "a new message goes into its place by id",
      incoming: [message(3)],
      result: ["2r1", "3r1", "5r3"],
    },
    {
      name: "unsorted ones are sorted",
      incoming: [message(9), message(1)],
      result: ["1r1", "2r1", "5r3", "9r1"],
    },
    { name: "a higher revision replaces", incoming: [message(5, { revision: 4 })], result: ["2r1", "5r4"] },
    {
      name: "the same revision keeps the held copy",
      incoming: [message(5, { revision: 3 })],
      result: ["2r1", "5r3"],
    },
    {
      name: "a lower revision keeps the held copy",
      incoming: [message(5, { revision: 2 })],
      result: ["2r1", "5r3"],
    },
    {
      name: "a message without a revision is never added",
      incoming: [{ ...message(7), revision: undefined }],
      result: ["2r1", "5r3"],
    },
    {
      name: "what is no message is left out",
      incoming: [null, "7", { id: "8", revision: 1 }],
      result: ["2r1", "5r3"],
    },
  ])("$name", ({ incoming, result }) => {
    expect(summary(mergeMessages(held, incoming))).toEqual(result);
  });

  it("keeps the held copy's body when the same revision comes again", () => {
    const merged = mergeMessages(held, [message(5, { revision: 3, body: "другое" })]);
    expect(merged.find((one) => one.id === 5)!.body).toBe("изменено");
  });

  it("hands back the held list itself when nothing in the answer is new", () => {
    expect(mergeMessages(held, [])).toBe(held);
    expect(mergeMessages(held, [message(2), message(5, { revision: 1 })])).toBe(held);
    expect(mergeMessages(held, [message(6)])).not.toBe(held);
  });
});
