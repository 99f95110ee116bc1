import { describe, expect, it } from "vitest";

import { message, page } from "../test/rooms";
import { mergeChannelPage, type ChannelHistory, type PageKind, type ScrollIntent } from "./channel-merge";
import type { ChannelPage } from "./rooms-records";

const held = (ids: number[], more = true): ChannelHistory => ({ ...page(ids, more), loaded: true });
const NOTHING: ChannelHistory = { messages: [], more: false, loaded: false };
const ids = (history: ChannelHistory) => history.messages.map((one) => one.id);

interface Case {
  name: string;
  held: ChannelHistory;
  page: ChannelPage;
  kind: PageKind;
  nearBottom?: boolean;
  ids: number[];
  more: boolean;
  scroll: ScrollIntent;
}

const cases: Case[] = [
  {
    name: "the first page is taken whole, its more flag too, and scrolls down",
    held: NOTHING,
    page: page([4, 5], true),
    kind: "history",
    ids: [4, 5],
    more: true,
    scroll: "bottom",
  },
  {
    name: "an empty first page is loaded and empty",
    held: NOTHING,
    page: page([], false),
    kind: "history",
    ids: [],
    more: false,
    scroll: "bottom",
  },
  {
    name: "a newest page beyond the held messages is a gap and replaces them",
    held: held([1, 2, 3], false),
    page: page([10, 11], true),
    kind: "history",
    nearBottom: false,
    ids: [10, 11],
    more: true,
    scroll: "bottom",
  },
  {
    name: "a newest page that reaches the held ones is added, keeping the held more flag",
    held: held([1, 2, 3], true),
    page: page([3, 4], false),
    kind: "history",
    nearBottom: false,
    ids: [1, 2, 3, 4],
    more: true,
    scroll: "none",
  },
  {
    name: "a reader near the bottom follows new messages",
    held: held([1, 2], false),
    page: page([2, 3], false),
    kind: "history",
    nearBottom: true,
    ids: [1, 2, 3],
    more: false,
    scroll: "bottom",
  },
  {
    name: "a poll whose newest id is known changes nothing and does not scroll",
    held: held([1, 2, 3], true),
    page: page([2, 3], false),
    kind: "history",
    nearBottom: true,
    ids: [1, 2, 3],
    more: true,
    scroll: "none",
  },
  {
    name: "an empty poll after messages is no gap and changes nothing",
    held: held([1, 2], false),
    page: page([], true),
    kind: "history",
    nearBottom: true,
    ids: [1, 2],
    more: false,
    scroll: "none",
  },
  {
    name: "an older page goes in front, takes its more flag and keeps the view in place",
    held: held([5, 6], true),
    page: page([3, 4], false),
    kind: "before",
    ids: [3, 4, 5, 6],
    more: false,
    scroll: "keep",
  },
  {
    name: "an older page is never a gap, whatever its ids",
    held: held([5, 6], true),
    page: page([8, 9], true),
    kind: "before",
    ids: [5, 6, 8, 9],
    more: true,
    scroll: "keep",
  },
  {
    name: "an empty older page only ends the more flag",
    held: held([5, 6], true),
    page: page([], false),
    kind: "before",
    ids: [5, 6],
    more: false,
    scroll: "keep",
  },
  {
    name: "a send's page is added and scrolls down even far from the bottom",
    held: held([1, 2], true),
    page: page([2, 3], true),
    kind: "send",
    nearBottom: false,
    ids: [1, 2, 3],
    more: true,
    scroll: "bottom",
  },
];

describe("mergeChannelPage", () => {
  it.each(cases)("$name", (one) => {
    const merged = mergeChannelPage(one.held, one.page, one.kind, one.nearBottom ?? false);
    expect(ids(merged.history)).toEqual(one.ids);
    expect(merged.history.more).toBe(one.more);
    expect(merged.history.loaded).toBe(true);
    expect(merged.scroll).toBe(one.scroll);
  });

  it("replaces a known message with the page's copy and keeps the order by id", () => {
    const start = held([1, 3], false);
    const update: ChannelPage = {
      messages: [{ ...message(3), text: "исправлено" }, message(2), message(4)],
      more: false,
    };
    const merged = mergeChannelPage(start, update, "send", false);
    expect(ids(merged.history)).toEqual([1, 2, 3, 4]);
    expect(merged.history.messages[2]?.text).toBe("исправлено");
  });

  it("hands back the held history itself when nothing changes, so nothing renders", () => {
    const start = held([1, 2], false);
    expect(mergeChannelPage(start, page([1, 2]), "history", true).history).toBe(start);
  });
});
