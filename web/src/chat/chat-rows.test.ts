import { describe, expect, it } from "vitest";

import { lev, mira, oleg, tanya } from "../test/people";
import { chatRows, filterRows } from "./chat-rows";

const friends = [lev, mira, oleg];
const recent = (peer: string, preview: string, sent_at: number) => ({ peer, preview, sent_at });
const shape = (rows: ReturnType<typeof chatRows>) =>
  rows.map((row) => [row.user.nickname, row.preview, row.at]);

describe("chatRows", () => {
  it.each([
    {
      name: "friends without messages follow in the roster's order",
      recent: [],
      rows: [
        ["lev_2", "@lev_2", 0],
        ["mira", "@mira", 0],
        ["oleg_77", "@oleg_77", 0],
      ],
    },
    {
      name: "recent chats come first, in the server's order",
      recent: [recent(oleg.id, "пока", 30), recent(mira.id, "ок", 20)],
      rows: [
        ["oleg_77", "пока", 30],
        ["mira", "ок", 20],
        ["lev_2", "@lev_2", 0],
      ],
    },
    {
      name: "a former friend is not listed",
      recent: [recent(tanya.id, "была", 50), recent(lev.id, "да", 10)],
      rows: [
        ["lev_2", "да", 10],
        ["mira", "@mira", 0],
        ["oleg_77", "@oleg_77", 0],
      ],
    },
    {
      name: "a friend with two entries is listed once, at the first",
      recent: [recent(mira.id, "новое", 40), recent(lev.id, "да", 30), recent(mira.id, "старое", 20)],
      rows: [
        ["mira", "новое", 40],
        ["lev_2", "да", 30],
        ["oleg_77", "@oleg_77", 0],
      ],
    },
    {
      name: "entries that are no recent chat are skipped",
      recent: [null, 7, { preview: "без собеседника" }, recent(lev.id, "да", 10)],
      rows: [
        ["lev_2", "да", 10],
        ["mira", "@mira", 0],
        ["oleg_77", "@oleg_77", 0],
      ],
    },
  ])("$name", ({ recent, rows }) => {
    expect(shape(chatRows(recent, friends))).toEqual(rows);
  });
});

describe("filterRows", () => {
  const rows = chatRows([], friends);
  it.each([
    { text: "", shown: ["lev_2", "mira", "oleg_77"] },
    { text: "@MIR ", shown: ["mira"] },
    { text: "  @", shown: ["lev_2", "mira", "oleg_77"] },
    { text: "солн", shown: ["mira"] },
    { text: "ЛЕВ", shown: ["lev_2"] },
    { text: "_", shown: ["lev_2", "oleg_77"] },
    { text: "zzz", shown: [] },
  ])("«$text» keeps $shown", ({ text, shown }) => {
    expect(filterRows(rows, text).map((row) => row.user.nickname)).toEqual(shown);
  });
});
