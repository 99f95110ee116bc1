import type { SignedInSession } from "../core/signed-in-session";
import { FeatureStore } from "../core/store";
import { pageHidden, StoreRun } from "../core/store-run";
import { readRoomsState, roomsRequest, roomVoiceRequest } from "./rooms-api";
import type {
  Channel,
  ChannelPage,
  ChannelUsers,
  Room,
  RoomInvite,
  RoomsMutation,
  RoomsState,
} from "./rooms-records";
import { ROOMS_SYNC_FAILED } from "./room-texts";

// The rooms list is looked at often while its pane is on the screen, seldom while another pane is.
export const ROOMS_SHOWN_MS = 10_000;
export const ROOMS_UNSHOWN_MS = 22_000;
export const PRESENCE_MS = 5_000;

// A second change while one is out would be made against a state its user never saw.
export const MUTATION_BUSY = "conflict";

export interface RoomsSnapshot {
  // The rooms the user belongs to, in the server's order, and the invitations not yet answered.
  rooms: readonly Room[];
  invites: readonly RoomInvite[];
  // A state has arrived: until then no room means nothing yet, not no rooms.
  ready: boolean;
  // The last state poll's failure, empty when it went through.
  syncError: string;
  // A change is out.
  busy: boolean;
  // The open room's id and the selected channel's, as set: they need not exist.
  roomId: string;
  channelId: string;
  // The open room, and in it the selected channel, else its first text channel, else its first channel.
  room: Room | undefined;
  channel: Channel | undefined;
  // Who is connected to (and sharing a screen in) each voice channel of the open room; absent while the pane
  // is hidden, or until the open room's first answer came.
  presence: ChannelUsers | undefined;
  screens: ChannelUsers | undefined;
}

// The last send attempt of a channel: sending the same text again carries the same nonce.
export interface ChannelRetry {
  text: string;
  nonce: string;
}

interface PresenceHeld {
  room: string;
  channels: ChannelUsers;
  screens: ChannelUsers;
}

const NOBODY: ChannelUsers = {};

export function pickChannel(room: Room | undefined, channelId: string): Channel | undefined {
  if (!room) return undefined;
  return (
    room.channels.find((channel) => channel.id === channelId) ??
    room.channels.find((channel) => channel.kind === "text") ??
    room.channels[0]
  );
}

const isUsers = (value: unknown): value is ChannelUsers =>
  typeof value === "object" && value !== null && !Array.isArray(value);

// The page's one store of rooms for the signed-in session: the rooms and invitations, which room is open and
// which channel selected, the open room's voice presence, and what the channel chats leave behind. Every
// change goes out one at a time and moves the selection after it; a change started makes any state poll
// still out stale, so the change's answer wins.
export class RoomsStore extends FeatureStore<RoomsSnapshot> {
  // Shared with the channel chats, read and written in place: they outlive each chat, and a change of them
  // renders nothing. `pending` holds a channel's send while it is out; a channel that goes keeps it until it
  // ends.
  readonly drafts = new Map<string, string>();
  readonly pending = new Map<string, Promise<ChannelPage>>();
  readonly retries = new Map<string, ChannelRetry>();
  readonly session: SignedInSession;
  readonly #run: StoreRun;
  #shown = false;
  #sequence = 0;
  #polling = false;
  #mutating = false;
  #held: PresenceHeld | null = null;
  // Grows whenever presence starts over (another room, the pane left): older answers are dropped.
  #presenceRound = 0;
  #presenceOut = false;
  #stopStateTimer = () => {};
  #stopPresenceTimer = () => {};

  constructor(session: SignedInSession) {
    super({
      rooms: [],
      invites: [],
      ready: false,
      syncError: "",
      busy: false,
      roomId: "",
      channelId: "",
      room: undefined,
      channel: undefined,
      presence: undefined,
      screens: undefined,
    });
    this.session = session;
    this.#run = new StoreRun(session);
  }

  start(): void {
    if (!this.#run.begin()) return;
    this.#polling = false;
    this.#presenceOut = false;
    this.#run.listen(window, "focus", this.#onFocus);
    this.#restartStatePolls();
    this.#restartPresence();
  }

  // Late answers of polls and changes touch nothing after this; unsent texts go with the session.
  dispose(): void {
    this.#sequence += 1;
    this.#presenceRound += 1;
    this.#run.end();
    this.drafts.clear();
  }

  // True when this failure expired the session; the caller then shows no text for it.
  readonly expireOn = (failure: unknown): boolean => this.session.expireOn(failure);

  // Whether the rooms pane is on the screen. A change polls at once.
  readonly setShown = (shown: boolean): void => {
    if (shown === this.#shown) return;
    this.#shown = shown;
    if (!this.#run.active) return;
    this.#restartStatePolls();
    this.#restartPresence();
  };

  // One state poll now.
  readonly refresh = (): void => this.#pollState();

  readonly open = (roomId: string, channelId = ""): void => {
    const before = this.getSnapshot().roomId;
    this.#select(roomId, channelId);
    if (roomId !== before) this.#restartPresence();
  };

  readonly selectChannel = (channelId: string): void => this.#select(this.getSnapshot().roomId, channelId);

  // Resolves once the change is applied; rejects with its failure's code, unchanged.
  readonly mutate = async (request: RoomsMutation): Promise<void> => {
    if (this.#mutating) throw MUTATION_BUSY;
    this.#sequence += 1;
    const sequence = this.#sequence;
    const current = this.#run.ticket();
    const before = this.getSnapshot();
    this.#mutating = true;
    this.state.update({ busy: true });
    try {
      const answer = await roomsRequest(request);
      if (sequence !== this.#sequence || !current()) return;
      this.#apply(readRoomsState(answer));
      this.#moveSelection(request, before);
    } catch (failure) {
      if (current()) this.session.expireOn(failure);
      throw failure;
    } finally {
      this.#mutating = false;
      this.state.update({ busy: false });
    }
  };

  readonly #onFocus = (): void => {
    this.#pollState();
    this.#pollPresence();
  };

  #restartStatePolls(): void {
    this.#stopStateTimer();
    this.#pollState();
    this.#stopStateTimer = this.#run.every(this.#shown ? ROOMS_SHOWN_MS : ROOMS_UNSHOWN_MS, () => {
      if (!pageHidden()) this.#pollState();
    });
  }

  readonly #pollState = (): void => {
    if (!this.#run.active || this.#polling || this.#mutating) return;
    const sequence = this.#sequence;
    const current = this.#run.ticket();
    this.#polling = true;
    const settle = (apply: () => void) => {
      if (!current()) return;
      this.#polling = false;
      if (sequence === this.#sequence) apply();
    };
    void roomsRequest({ action: "state" })
      .then(readRoomsState)
      .then(
        (state) => settle(() => this.#apply(state)),
        (failure: unknown) =>
          settle(() => {
            if (!this.session.expireOn(failure)) this.state.update({ syncError: ROOMS_SYNC_FAILED });
          }),
      );
  };

  // Presence belongs to one room: another room, or the pane hidden, drops it at once and starts over.
  #restartPresence(): void {
    this.#stopPresenceTimer();
    this.#stopPresenceTimer = () => {};
    this.#presenceRound += 1;
    this.#presenceOut = false;
    this.#held = null;
    this.#publish();
    if (!this.#run.active || !this.#shown || this.getSnapshot().roomId === "") return;
    this.#pollPresence();
    this.#stopPresenceTimer = this.#run.every(PRESENCE_MS, this.#pollPresence);
  }

  readonly #pollPresence = (): void => {
    const room = this.getSnapshot().roomId;
    if (!this.#run.active || !this.#shown || room === "" || pageHidden() || this.#presenceOut) return;
    const round = this.#presenceRound;
    const current = this.#run.ticket();
    const settle = (apply: () => void) => {
      if (!current() || round !== this.#presenceRound) return;
      this.#presenceOut = false;
      apply();
      this.#publish();
    };
    this.#presenceOut = true;
    void roomVoiceRequest({ action: "state", room_id: room }).then(
      (answer) =>
        settle(() => {
          const value = answer as { channels?: unknown; screens?: unknown } | null;
          if (typeof value !== "object" || value === null || !isUsers(value.channels)) return;
          this.#held = {
            room,
            channels: value.channels,
            screens: isUsers(value.screens) ? value.screens : NOBODY,
          };
        }),
      (failure: unknown) =>
        settle(() => {
          this.#held = null;
          this.session.expireOn(failure);
        }),
    );
  };

  #apply(next: RoomsState): void {
    const known = new Set(next.rooms.flatMap((room) => room.channels.map((channel) => channel.id)));
    for (const map of [this.drafts, this.retries]) {
      for (const channel of [...map.keys()]) if (!known.has(channel)) map.delete(channel);
    }
    const { roomId, channelId } = this.getSnapshot();
    const room = next.rooms.find((one) => one.id === roomId);
    this.state.update({
      rooms: next.rooms,
      invites: next.invites,
      ready: true,
      syncError: "",
      room,
      channel: pickChannel(room, channelId),
    });
  }

  #moveSelection(request: RoomsMutation, before: RoomsSnapshot): void {
    const { rooms } = this.getSnapshot();
    switch (request.action) {
      case "create": {
        const held = new Set(before.rooms.map((room) => room.id));
        const made = rooms.find((room) => !held.has(room.id) && room.name === request.name);
        if (made) this.open(made.id);
        return;
      }
      case "accept":
        return this.open(request.room_id);
      case "leave":
      case "delete":
        return this.open("");
      case "create_channel": {
        const had = new Set(
          before.rooms.find((room) => room.id === request.room_id)?.channels.map((channel) => channel.id) ??
            [],
        );
        const made = rooms
          .find((room) => room.id === request.room_id)
          ?.channels.find((channel) => !had.has(channel.id) && channel.name === request.name);
        if (made) this.selectChannel(made.id);
        return;
      }
      default:
        return;
    }
  }

  #select(roomId: string, channelId: string): void {
    const room = this.getSnapshot().rooms.find((one) => one.id === roomId);
    this.state.update({ roomId, channelId, room, channel: pickChannel(room, channelId) });
  }

  #publish(): void {
    const held = this.#held;
    const mine = held !== null && this.#shown && held.room === this.getSnapshot().roomId;
    this.state.update({
      presence: mine ? held.channels : undefined,
      screens: mine ? held.screens : undefined,
    });
  }
}
