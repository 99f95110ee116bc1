import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { installFakeBridge, type FakeBridge } from "../test/fake-bridge";
import { channel, flush, room, roomsRun, roomsState, type RoomsRun } from "../test/rooms";
import { installVisibility, setVisibility } from "../test/visibility";
import type { Channel, RoomsMutation } from "./rooms-records";
import { PRESENCE_MS, ROOMS_SHOWN_MS, ROOMS_UNSHOWN_MS } from "./rooms-store";
import { ROOMS_SYNC_FAILED, roomErrorMessage } from "./room-texts";

installVisibility();

const settingsOf = (one: Channel): Omit<Channel, "id"> => {
  const settings: Partial<Channel> = { ...one };
  delete settings.id;
  return settings as Omit<Channel, "id">;
};

const general = channel("channel-1");
const lobby = channel("channel-2", { kind: "voice", name: "Лобби" });
const base = room("room-1", [lobby, general]);
const other = room("room-2", [channel("channel-3")]);

let bridge: FakeBridge;
const runs: RoomsRun[] = [];

beforeEach(() => {
  vi.useFakeTimers();
  bridge = installFakeBridge();
  bridge.answer("rooms", roomsState([base]));
  bridge.answer("room_voice", { channels: {} });
});

afterEach(() => {
  for (const run of runs.splice(0)) run.end();
  vi.useRealTimers();
});

async function started(shown = true) {
  const run = roomsRun();
  runs.push(run);
  run.store.setShown(shown);
  run.start();
  await flush();
  return run;
}

const stateCalls = () => bridge.callsOf("rooms").filter((call) => call.input.action === "state").length;
const voiceCalls = () => bridge.callsOf("room_voice").length;

async function advance(ms: number) {
  vi.advanceTimersByTime(ms);
  await flush();
}

describe("RoomsStore state poll", () => {
  it("polls at once, every 10 s while shown and 22 s while not, on focus, and never while hidden", async () => {
    const { store } = await started(false);
    expect(stateCalls()).toBe(1);
    expect(store.getSnapshot()).toMatchObject({ ready: true, rooms: [base] });
    await advance(ROOMS_UNSHOWN_MS - 1);
    expect(stateCalls()).toBe(1);
    await advance(1);
    expect(stateCalls()).toBe(2);

    store.setShown(true);
    await flush();
    expect(stateCalls()).toBe(3);
    await advance(ROOMS_SHOWN_MS);
    expect(stateCalls()).toBe(4);

    setVisibility("hidden");
    await advance(ROOMS_SHOWN_MS);
    expect(stateCalls()).toBe(4);
    setVisibility("visible");
    window.dispatchEvent(new Event("focus"));
    await flush();
    expect(stateCalls()).toBe(5);
  });

  it.each([
    ["an answer whose rooms are no list", { rooms: null, invites: [] }],
    ["an answer without invitations", { rooms: [] }],
    ["a bare string", "rooms"],
  ])("keeps the old list after %s and says it could not load", async (_name, answer) => {
    const { store } = await started();
    bridge.answer("rooms", answer as never);
    store.refresh();
    await flush();
    expect(store.getSnapshot()).toMatchObject({ rooms: [base], ready: true, syncError: ROOMS_SYNC_FAILED });

    bridge.answer("rooms", roomsState([base, other]));
    store.refresh();
    await flush();
    expect(store.getSnapshot()).toMatchObject({ rooms: [base, other], syncError: "" });
  });

  it("expires the session on unauthorized and shows no text for it", async () => {
    bridge.fail("rooms", "unauthorized");
    const { store, onExpired } = await started();
    expect(onExpired).toHaveBeenCalledTimes(1);
    expect(store.getSnapshot().syncError).toBe("");
  });

  it("drops a poll answer that arrives after a change started, even when the change fails", async () => {
    const { store } = await started();
    const poll = bridge.hold("rooms");
    store.refresh();
    await poll.called;
    const change = bridge.hold("rooms");
    const renaming = store.mutate({ action: "rename", room_id: "room-1", name: "Новое" });
    await change.called;
    poll.resolve(roomsState([base, other]));
    await flush();
    change.reject("room_forbidden");
    await expect(renaming).rejects.toBe("room_forbidden");
    expect(store.getSnapshot()).toMatchObject({ rooms: [base], busy: false });
  });
});

describe("RoomsStore changes", () => {
  it("refuses a second change while one is out with conflict, sending nothing", async () => {
    const { store } = await started();
    const first = bridge.hold("rooms");
    const creating = store.mutate({ action: "create", name: "Штаб" });
    await first.called;
    expect(store.getSnapshot().busy).toBe(true);
    const sent = bridge.callsOf("rooms").length;
    await expect(store.mutate({ action: "delete", room_id: "room-1" })).rejects.toBe("conflict");
    expect(bridge.callsOf("rooms")).toHaveLength(sent);
    expect(roomErrorMessage("conflict")).toBe("Данные изменились или это имя уже занято.");
    first.resolve(roomsState([base]));
    await creating;
    expect(store.getSnapshot().busy).toBe(false);
  });

  const made = room("room-9", [channel("channel-9")], { name: "Штаб" });
  const renamedByServer = room("room-9", [channel("channel-9")], { name: "Штаб 2" });
  const news = channel("channel-7", { name: "новости" });
  const withNew = room("room-1", [lobby, general, news]);

  interface Move {
    name: string;
    request: RoomsMutation;
    answer: ReturnType<typeof roomsState>;
    from: [string, string];
    to: [string, string];
  }

  const moves: Move[] = [
    {
      name: "create opens the new room of that name with its default channel",
      request: { action: "create", name: "Штаб" },
      answer: roomsState([base, made]),
      from: ["room-1", "channel-1"],
      to: ["room-9", ""],
    },
    {
      name: "create keeps the selection when the server named the room otherwise",
      request: { action: "create", name: "Штаб" },
      answer: roomsState([base, renamedByServer]),
      from: ["room-1", "channel-1"],
      to: ["room-1", "channel-1"],
    },
    {
      name: "create does not open an older room of the same name",
      request: { action: "create", name: "room-1" },
      answer: roomsState([base]),
      from: ["", ""],
      to: ["", ""],
    },
    {
      name: "accept opens the accepted room",
      request: { action: "accept", room_id: "room-2" },
      answer: roomsState([base, other]),
      from: ["room-1", "channel-1"],
      to: ["room-2", ""],
    },
    {
      name: "leave closes the open room",
      request: { action: "leave", room_id: "room-1" },
      answer: roomsState([other]),
      from: ["room-1", "channel-1"],
      to: ["", ""],
    },
    {
      name: "create_channel selects the new channel of that name",
      request: { action: "create_channel", room_id: "room-1", ...settingsOf(news) },
      answer: roomsState([withNew]),
      from: ["room-1", "channel-1"],
      to: ["room-1", "channel-7"],
    },
    {
      name: "create_channel keeps the selection when no new channel has that name",
      request: { action: "create_channel", room_id: "room-1", ...settingsOf(news), name: "другое" },
      answer: roomsState([withNew]),
      from: ["room-1", "channel-2"],
      to: ["room-1", "channel-2"],
    },
    {
      name: "rename keeps the selection",
      request: { action: "rename", room_id: "room-1", name: "Новое" },
      answer: roomsState([{ ...base, name: "Новое" }]),
      from: ["room-1", "channel-2"],
      to: ["room-1", "channel-2"],
    },
  ];

  it.each(moves)("$name", async (move) => {
    const { store } = await started();
    store.open(...move.from);
    bridge.answer("rooms", move.answer);
    await store.mutate(move.request);
    const { roomId, channelId } = store.getSnapshot();
    expect([roomId, channelId]).toEqual(move.to);
    expect(bridge.callsOf("rooms").at(-1)).toEqual({ input: move.request });
  });

  it("rejects an answer that is no state with offline and keeps the store as it was", async () => {
    const { store } = await started();
    store.open("room-1");
    bridge.answer("rooms", { rooms: "none" } as never);
    await expect(store.mutate({ action: "delete", room_id: "room-1" })).rejects.toBe("offline");
    expect(store.getSnapshot()).toMatchObject({ roomId: "room-1", rooms: [base], busy: false });
  });

  it("passes unauthorized on after expiring the session", async () => {
    const { store, onExpired } = await started();
    bridge.fail("rooms", "unauthorized");
    await expect(store.mutate({ action: "decline", room_id: "room-2" })).rejects.toBe("unauthorized");
    expect(onExpired).toHaveBeenCalledTimes(1);
  });

  it("applies nothing of a change that answers after the store ended", async () => {
    const run = await started();
    const change = bridge.hold("rooms");
    const creating = run.store.mutate({ action: "create", name: "Штаб" });
    await change.called;
    run.end();
    change.resolve(roomsState([base, made]));
    await creating;
    expect(run.store.getSnapshot()).toMatchObject({ rooms: [base], roomId: "" });
  });
});

describe("RoomsStore selection and channel maps", () => {
  it("falls back to the first text channel, then the first channel, when the selected one is gone", async () => {
    const { store } = await started();
    store.open("room-1", "channel-2");
    expect(store.getSnapshot().channel).toEqual(lobby);
    store.selectChannel("channel-gone");
    expect(store.getSnapshot().channel?.id).toBe("channel-1");
    bridge.answer("rooms", roomsState([room("room-1", [lobby])]));
    store.refresh();
    await flush();
    expect(store.getSnapshot().channel).toEqual(lobby);
    store.open("room-unknown", "channel-1");
    expect(store.getSnapshot()).toMatchObject({ room: undefined, channel: undefined });
  });

  it("forgets the draft and retry of a channel that went, but keeps its send until it ends", async () => {
    const { store } = await started();
    const sending = Promise.resolve({ messages: [], more: false });
    for (const id of ["channel-1", "channel-2"]) {
      store.drafts.set(id, "черновик");
      store.retries.set(id, { text: "черновик", nonce: "n" });
      store.pending.set(id, sending);
    }
    bridge.answer("rooms", roomsState([room("room-1", [lobby])]));
    store.refresh();
    await flush();
    expect([...store.drafts.keys()]).toEqual(["channel-2"]);
    expect([...store.retries.keys()]).toEqual(["channel-2"]);
    expect([...store.pending.keys()]).toEqual(["channel-1", "channel-2"]);
  });

  it("clears the drafts when it ends", async () => {
    const run = await started();
    run.store.drafts.set("channel-1", "черновик");
    run.end();
    expect(run.store.drafts.size).toBe(0);
  });
});

describe("RoomsStore presence", () => {
  const seated = { channels: { "channel-2": ["u1"] }, screens: { "channel-2": ["u1"] } };

  it("polls the open room every 5 s while shown and hides a room's presence once another opens", async () => {
    const { store } = await started();
    expect(voiceCalls()).toBe(0);
    bridge.answer("room_voice", seated);
    store.open("room-1");
    await flush();
    expect(bridge.callsOf("room_voice")).toEqual([{ input: { action: "state", room_id: "room-1" } }]);
    expect(store.getSnapshot()).toMatchObject({ presence: seated.channels, screens: seated.screens });
    await advance(PRESENCE_MS);
    expect(voiceCalls()).toBe(2);

    const late = bridge.hold("room_voice");
    await advance(PRESENCE_MS);
    await late.called;
    const next = bridge.hold("room_voice");
    store.open("room-2");
    expect(store.getSnapshot().presence).toBeUndefined();
    late.resolve(seated);
    await flush();
    expect(store.getSnapshot().presence).toBeUndefined();
    await next.called;
    next.resolve({ channels: { "channel-3": [] } });
    await flush();
    expect(store.getSnapshot()).toMatchObject({ presence: { "channel-3": [] }, screens: {} });
  });

  it("keeps presence on an answer without channels, drops it on a failure", async () => {
    const { store, onExpired } = await started();
    bridge.answer("room_voice", seated);
    store.open("room-1");
    await flush();
    bridge.answer("room_voice", { screens: {} });
    await advance(PRESENCE_MS);
    expect(store.getSnapshot().presence).toEqual(seated.channels);
    bridge.fail("room_voice", "unauthorized");
    await advance(PRESENCE_MS);
    expect(store.getSnapshot().presence).toBeUndefined();
    expect(onExpired).toHaveBeenCalledTimes(1);
  });

  it("asks nothing while the pane or the window is hidden, and hides what it had", async () => {
    const { store } = await started(false);
    store.open("room-1");
    await advance(3 * PRESENCE_MS);
    expect(voiceCalls()).toBe(0);

    bridge.answer("room_voice", seated);
    store.setShown(true);
    await flush();
    expect(store.getSnapshot().presence).toEqual(seated.channels);
    store.setShown(false);
    expect(store.getSnapshot().presence).toBeUndefined();

    store.setShown(true);
    await flush();
    const asked = voiceCalls();
    setVisibility("hidden");
    await advance(3 * PRESENCE_MS);
    expect(voiceCalls()).toBe(asked);
  });
});
