import { fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";

import { useStore } from "../core/store";
import { installModalDialogs, pressEscape } from "../test/modal-dialog";
import { iva, lev } from "../test/people";
import { roomsServer, settled, stopServer, type RoomsServer } from "../test/room-views";
import { channel, room, roomsState } from "../test/rooms";
import type { User } from "../widgets/user";
import { ChannelPane } from "./ChannelPane";
import type { Channel, Room } from "./rooms-records";
import type { RoomsStore } from "./rooms-store";
import { voiceIdle, type VoiceView } from "./voice-view";

beforeAll(installModalDialogs);

const general = channel("channel-1", { name: "общий", topic: "обо всём" });
const squad = channel("channel-2", { kind: "voice", name: "Отряд", user_limit: 2, bitrate: 48 });
const lobby = channel("channel-3", { kind: "voice", name: "Лобби" });

let server: RoomsServer | undefined;
afterEach(() => stopServer(server));

function Pane({ model, me, voice, busy }: { model: RoomsStore; me: User; voice: VoiceView; busy: boolean }) {
  const open = useStore(model, (state) => state.room);
  return open ? (
    <ChannelPane
      model={model}
      room={open}
      me={me}
      voice={voice}
      personalBusy={busy}
      friends={[lev]}
      onSent={() => {}}
    />
  ) : null;
}

interface Shown {
  channels?: Channel[];
  select?: string;
  me?: User;
  voice?: VoiceView;
  busy?: boolean;
  presence?: Record<string, string[]>;
}

async function show({
  channels = [general, squad, lobby],
  select = "",
  me = iva,
  voice = voiceIdle,
  busy = false,
  presence = {},
}: Shown = {}) {
  const state: Room = room("room-1", channels, { name: "Ночная смена" });
  server = await roomsServer(roomsState([state]));
  server.bridge.answer("room_voice", { channels: presence });
  server.run.store.open("room-1", select);
  render(<Pane model={server.run.store} me={me} voice={voice} busy={busy} />);
  await settled();
  return server;
}

const joinedIn = (channelId: string, join = vi.fn()): VoiceView => ({
  ...voiceIdle,
  roomId: "room-1",
  channelId,
  status: "connected",
  participants: [{ id: iva.id, muted: false, speaking: false }],
  join,
});

describe("ChannelPane header", () => {
  it("names the channel with its topic, and offers the first voice channel from a text channel", async () => {
    const running = await show();
    const top = document.querySelector(".channel-top") as HTMLElement;
    expect(within(top).getByRole("heading").textContent).toBe("#общий");
    expect(top.querySelector("small")!.textContent).toBe("обо всём");
    const shortcut = within(top).getByRole("button", { name: "Открыть голосовой канал Отряд" });
    expect(shortcut.title).toBe("Открыть голосовой канал «Отряд»");
    expect(shortcut.textContent).toBe("Отряд0/2");
    expect(within(top).getByRole("button", { name: "Участники" }).textContent).toBe("2");
    expect(within(top).getByRole("button", { name: "Пригласить" })).toBeTruthy();
    fireEvent.click(shortcut);
    expect(running.run.store.getSnapshot().channel?.id).toBe(squad.id);
  });

  it("points the shortcut at the joined voice channel, and shows none without voice channels", async () => {
    await show({ voice: joinedIn(lobby.id) });
    expect(screen.getByRole("button", { name: "Открыть голосовой канал Лобби" })).toBeTruthy();
    server?.run.end();
    document.body.innerHTML = "";
    await show({ channels: [general], me: lev });
    expect(screen.queryByRole("button", { name: /Открыть голосовой канал/ })).toBeNull();
    expect(screen.queryByRole("button", { name: "Пригласить" })).toBeNull();
  });

  it.each([
    ["the owner", iva, "Нажми «Создать канал» в меню комнаты."],
    ["a member", lev, "Владелец может создать новый канал."],
  ])("tells %s what to do in a room without channels", async (_case, me, hint) => {
    await show({ channels: [], me });
    expect(screen.getByRole("heading").textContent).toBe("Ночная смена");
    expect(screen.getByText("Пока нет каналов")).toBeTruthy();
    expect(screen.getByText(hint)).toBeTruthy();
  });
});

describe("ChannelPane stage", () => {
  const stage = () => document.querySelector(".channel-stage") as HTMLElement;
  const stageButton = () => within(stage()).getByRole("button");

  it("shows who is in the channel, the seats and the bitrate", async () => {
    await show({ select: squad.id, presence: { [squad.id]: [lev.id] } });
    expect(stage().querySelector(".stage-line")!.textContent).toBe(" В голосе · 1/2");
    expect(stage().textContent).toContain("48 кбит/с");
    const inside = within(stage()).getByRole("listitem");
    expect(inside.textContent).toBe("Лев");
    expect(inside.title).toBe("@lev_2");
  });

  it("joins a free channel at once, and never while no join is available", async () => {
    const join = vi.fn();
    const running = await show({ select: squad.id, voice: { ...voiceIdle, join } });
    fireEvent.click(stageButton());
    expect(join).toHaveBeenCalledWith(running.run.store.getSnapshot().room, squad);
    server?.run.end();
    document.body.innerHTML = "";
    await show({ select: squad.id });
    expect(stageButton().textContent).toBe("Войти в голосовой канал");
    expect(stageButton()).toHaveProperty("disabled", true);
  });

  it("asks before moving from another voice channel, and moves on «Перейти»", async () => {
    const join = vi.fn();
    await show({ select: squad.id, voice: joinedIn(lobby.id, join) });
    expect(stageButton().textContent).toBe("Перейти в канал");
    fireEvent.click(stageButton());
    const question = screen.getByRole("dialog", { name: "Сменить разговор?" });
    expect(question.textContent).toContain("При переходе в «Отряд» ты покинешь текущий голосовой канал.");
    fireEvent.click(within(question).getByRole("button", { name: "Отмена" }));
    expect(join).not.toHaveBeenCalled();
    fireEvent.click(stageButton());
    pressEscape(screen.getByRole("dialog"));
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(stageButton());
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Перейти" }));
    expect(join).toHaveBeenCalledOnce();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it.each([
    ["during a personal call", { busy: true }, "Идёт звонок"],
    ["with two others in two seats", { presence: { [squad.id]: [lev.id, "u-other"] } }, "Нет мест"],
  ])("refuses to join %s", async (_case, change: Shown, text) => {
    const join = vi.fn();
    await show({ select: squad.id, voice: { ...voiceIdle, join }, ...change });
    expect(stageButton().textContent).toBe(text);
    expect(stageButton()).toHaveProperty("disabled", true);
  });
});
