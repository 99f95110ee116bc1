import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { SignedInSession } from "../core/signed-in-session";
import { installFakeBridge, type FakeBridge } from "../test/fake-bridge";
import { iva, lev } from "../test/people";
import { flush, message, page } from "../test/rooms";
import { installVisibility, setVisibility } from "../test/visibility";
import { ChannelInbox, INBOX_MS } from "./channel-inbox";
import type { ChannelPage } from "./rooms-records";
import { useChannelInbox } from "./useChannelInbox";

installVisibility();

let bridge: FakeBridge;
let session: SignedInSession;
let focused: boolean;
let newest: ChannelPage;
const started: ChannelInbox[] = [];

beforeEach(() => {
  vi.useFakeTimers();
  focused = true;
  vi.spyOn(document, "hasFocus").mockImplementation(() => focused);
  bridge = installFakeBridge();
  newest = page([1, 2]);
  bridge.handle("rooms", () => newest);
  session = new SignedInSession();
  session.start();
});

afterEach(() => {
  for (const inbox of started.splice(0)) inbox.dispose();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

async function startInbox(shown = false) {
  const inbox = new ChannelInbox(session, "channel-2", iva.id);
  started.push(inbox);
  inbox.setShown(shown);
  inbox.start();
  await flush();
  return inbox;
}

async function poll(next: ChannelPage) {
  newest = next;
  vi.advanceTimersByTime(INBOX_MS);
  await flush();
}

const withMine = (ids: number[], mine: number[]): ChannelPage => ({
  messages: ids.map((id) => message(id, mine.includes(id) ? iva : lev)),
  more: false,
});

describe("ChannelInbox unread", () => {
  it("counts nothing of the first page, then each new message of somebody else, the newest as latest", async () => {
    const inbox = await startInbox();
    expect(inbox.getSnapshot()).toMatchObject({ unread: 0, latest: null, page: newest });
    await poll(withMine([1, 2, 3, 4, 5], [4]));
    expect(inbox.getSnapshot()).toMatchObject({ unread: 2, latest: { id: 5 } });
    await poll(withMine([3, 4, 5, 6], [6]));
    expect(inbox.getSnapshot()).toMatchObject({ unread: 2, latest: { id: 5 } });
    expect(bridge.callsOf("rooms").at(-1)).toEqual({ input: { action: "history", channel_id: "channel-2" } });
  });

  it("keeps its page when a page brings nothing newer, and an empty channel's first message counts", async () => {
    newest = page([]);
    const inbox = await startInbox();
    await poll(page([]));
    expect(inbox.getSnapshot()).toMatchObject({ unread: 0, page: { messages: [] } });
    await poll(page([1]));
    expect(inbox.getSnapshot()).toMatchObject({ unread: 1, latest: { id: 1 } });
    const held = inbox.getSnapshot().page;
    await poll(page([]));
    inbox.receive(page([1]));
    expect(inbox.getSnapshot().page).toBe(held);
  });

  it("takes a send's page too, where the user's own message is no unread one", async () => {
    const inbox = await startInbox();
    inbox.receive(withMine([1, 2, 3], [3]));
    expect(inbox.getSnapshot()).toMatchObject({
      unread: 0,
      page: { messages: [{ id: 1 }, { id: 2 }, { id: 3 }] },
    });
  });

  it("counts nothing while the drawer is open in a focused, visible window, and clears the count on looking", async () => {
    const inbox = await startInbox(true);
    inbox.show();
    await poll(page([1, 2, 3]));
    expect(inbox.getSnapshot()).toMatchObject({ open: true, unread: 0 });

    focused = false;
    window.dispatchEvent(new Event("blur"));
    await poll(page([1, 2, 3, 4]));
    expect(inbox.getSnapshot().unread).toBe(1);
    focused = true;
    window.dispatchEvent(new Event("focus"));
    expect(inbox.getSnapshot()).toMatchObject({ unread: 0, latest: null });

    setVisibility("hidden");
    inbox.receive(page([1, 2, 3, 4, 5]));
    expect(inbox.getSnapshot().unread).toBe(1);
    setVisibility("visible");
    expect(inbox.getSnapshot().unread).toBe(0);
  });

  it("opens only while the pane shows the channel, and closes when it stops", async () => {
    const inbox = await startInbox(false);
    inbox.show();
    expect(inbox.getSnapshot().open).toBe(false);
    inbox.setShown(true);
    inbox.show();
    expect(inbox.getSnapshot().open).toBe(true);
    inbox.setShown(false);
    expect(inbox.getSnapshot().open).toBe(false);
    await poll(page([1, 2, 3]));
    expect(inbox.getSnapshot().unread).toBe(1);
  });
});

describe("ChannelInbox loading", () => {
  it("shows a failure's room text, retries at once, and expires on unauthorized", async () => {
    bridge.fail("rooms", "room_unavailable");
    const inbox = await startInbox();
    expect(inbox.getSnapshot().error).toBe("Нет доступа к комнате или каналу. Обнови список.");
    bridge.handle("rooms", () => newest);
    inbox.retry();
    await flush();
    expect(inbox.getSnapshot()).toMatchObject({ error: "", page: newest });

    const expired = vi.fn();
    session.onExpired(expired);
    bridge.fail("rooms", "unauthorized");
    inbox.retry();
    await flush();
    expect(expired).toHaveBeenCalledTimes(1);
    expect(inbox.getSnapshot().error).toBe("");
  });

  it("asks one page at a time and none while the window is hidden", async () => {
    const inbox = await startInbox();
    const asked = () => bridge.callsOf("rooms").length;
    const held = bridge.hold("rooms");
    vi.advanceTimersByTime(INBOX_MS);
    await held.called;
    inbox.retry();
    vi.advanceTimersByTime(INBOX_MS);
    expect(asked()).toBe(2);
    held.resolve(page([1, 2]));
    await flush();
    setVisibility("hidden");
    vi.advanceTimersByTime(3 * INBOX_MS);
    expect(asked()).toBe(2);
  });
});

describe("useChannelInbox", () => {
  it("runs nothing without a channel and starts over when the joined channel changes", async () => {
    const { result, rerender, unmount } = renderHook(
      ({ channelId }) => useChannelInbox(session, channelId, iva.id, true),
      { initialProps: { channelId: "" } },
    );
    await act(flush);
    expect(bridge.callsOf("rooms")).toEqual([]);
    expect(result.current).toMatchObject({ page: null, unread: 0, open: false });

    rerender({ channelId: "channel-2" });
    await act(flush);
    await act(() => poll(page([1, 2, 3])));
    expect(result.current).toMatchObject({
      unread: 1,
      page: { messages: [{ id: 1 }, { id: 2 }, { id: 3 }] },
    });

    rerender({ channelId: "channel-5" });
    expect(result.current).toMatchObject({ page: null, unread: 0 });
    await act(flush);
    expect(bridge.callsOf("rooms").at(-1)).toEqual({ input: { action: "history", channel_id: "channel-5" } });
    unmount();
    const asked = bridge.callsOf("rooms").length;
    vi.advanceTimersByTime(3 * INBOX_MS);
    expect(bridge.callsOf("rooms")).toHaveLength(asked);
  });
});
