import { fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";

import { installModalDialogs, pressEscape } from "../test/modal-dialog";
import { iva, lev, mira } from "../test/people";
import { roomsServer, settled, stopServer, type RoomsServer } from "../test/room-views";
import { channel, room, roomsState } from "../test/rooms";
import { useStore } from "../core/store";
import { ChannelList } from "./ChannelList";
import type { Channel, Room } from "./rooms-records";
import type { RoomsStore } from "./rooms-store";
import { voiceIdle } from "./voice-view";
import type { User } from "../widgets/user";

beforeAll(installModalDialogs);

const general = channel("channel-1", { name: "общий" });
const tactics = channel("channel-2", { name: "тактика", category: "Игры" });
const squad = channel("channel-3", { kind: "voice", name: "Отряд", category: "Игры", user_limit: 5 });
const lounge = channel("channel-4", { name: "курилка" });

let server: RoomsServer | undefined;
afterEach(() => stopServer(server));

// The list as the room list renders it: under the open room, following the store's copy of it.
function Open({ model, me }: { model: RoomsStore; me: User }) {
  const open = useStore(model, (state) => state.room);
  return open ? <ChannelList model={model} room={open} me={me} voice={voiceIdle} friends={[lev]} /> : null;
}

async function show(channels: Channel[], me: User = iva, change: Partial<Room> = {}) {
  server = await roomsServer(roomsState([room("room-1", channels, change)]));
  server.run.store.open("room-1");
  render(<Open model={server.run.store} me={me} />);
  await settled();
  return server;
}

const groupLines = () =>
  [...document.querySelectorAll(".group-line .room-toggle")].map((line) => line.textContent);
const channelNames = () => [...document.querySelectorAll(".channel-open")].map((row) => row.textContent);

describe("ChannelList grouping", () => {
  it.each([
    ["every channel without a category: no header line", [general, lounge], []],
    ["two categories, the empty one as «Каналы»", [general, tactics, squad], ["▾Каналы", "▾Игры"]],
    ["in order of first appearance", [tactics, general, squad, lounge], ["▾Игры", "▾Каналы"]],
  ])("%s", async (_case, channels, lines) => {
    await show(channels);
    expect(groupLines()).toEqual(lines);
  });

  it("keeps each group's channels in the room's order and folds a group by its name", async () => {
    await show([tactics, general, squad, lounge]);
    expect(channelNames()).toEqual(["#тактика", "Отряд0/5", "#общий", "#курилка"]);
    const games = screen.getByRole("button", { name: "▸Игры".slice(1), expanded: true });
    fireEvent.click(games);
    expect(games.getAttribute("aria-expanded")).toBe("false");
    expect(games.textContent).toBe("▸Игры");
    expect(channelNames()).toEqual(["#общий", "#курилка"]);
  });
});

describe("ChannelList", () => {
  it("gives the owner channel buttons and a plain gear; a member sees the settings text alone", async () => {
    await show([general, tactics]);
    expect(screen.getByRole("button", { name: "Создать канал" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Добавить канал · Без категории" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Добавить канал · Игры" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Настройки канала тактика" }).title).toBe("Настройки канала");
    expect(screen.getByRole("button", { name: "Настройки комнаты" }).textContent).toBe("");
    server?.run.end();
    document.body.innerHTML = "";
    await show([general, tactics], lev);
    expect(
      screen.queryByRole("button", { name: /Создать канал|Добавить канал|Настройки канала/ }),
    ).toBeNull();
    expect(screen.getByRole("button", { name: "Настройки комнаты" }).textContent).toBe("Настройки комнаты");
  });

  it("selects a channel, marks it current, and lists who is in a voice channel", async () => {
    const running = await show([general, squad], iva, { members: [iva, lev] });
    running.bridge.answer("room_voice", {
      channels: { [squad.id]: [lev.id, mira.id] },
      screens: { [squad.id]: [lev.id] },
    });
    running.run.store.setShown(false);
    running.run.store.setShown(true);
    await settled();
    const rows = document.querySelectorAll(".channel-link");
    expect(rows[0]!.getAttribute("aria-current")).toBe("true");
    fireEvent.click(screen.getByRole("button", { name: "Отряд" }));
    expect(running.run.store.getSnapshot().channel?.id).toBe(squad.id);
    expect(rows[1]!.getAttribute("aria-current")).toBe("true");
    // Two are connected, one of them is no member of the room any more; the seat text counts both.
    expect(rows[1]!.textContent).toContain("2/5");
    const minis = [...document.querySelectorAll(".voice-mini")];
    expect(minis.map((mini) => mini.textContent)).toEqual(["Лев"]);
    expect(within(minis[0] as HTMLElement).getByRole("img", { name: "Показывает экран" })).toBeTruthy();
  });
});

describe("ChannelEditor", () => {
  const openCreate = (name = "Создать канал") => {
    fireEvent.click(screen.getByRole("button", { name }));
    return screen.getByRole("dialog", { name: "Новый канал" });
  };
  const field = (dialog: HTMLElement, label: RegExp | string) => within(dialog).getByLabelText(label);

  it("shows the voice fields only for a voice channel, within their limits", async () => {
    await show([general, tactics]);
    const dialog = openCreate("Добавить канал · Игры");
    expect(field(dialog, "Категория")).toHaveProperty("value", "Игры");
    expect(field(dialog, "Название канала").getAttribute("placeholder")).toBe("Например, тактика");
    expect(within(dialog).queryByLabelText("Лимит мест")).toBeNull();
    fireEvent.click(within(dialog).getByRole("button", { name: /Голосовой/ }));
    expect(field(dialog, "Название канала").getAttribute("placeholder")).toBe("Например, Отряд");
    const limits = (label: RegExp | string) => {
      const input = field(dialog, label);
      return [input.getAttribute("min"), input.getAttribute("max"), (input as HTMLInputElement).value];
    };
    expect(limits("Лимит мест")).toEqual(["0", "99", "0"]);
    expect(limits("Битрейт · 64 кбит/с")).toEqual(["8", "96", "64"]);
    expect(limits("Пауза в чате, сек.")).toEqual(["0", "21600", "0"]);
    expect(field(dialog, "Название канала").getAttribute("maxlength")).toBe("64");
    expect(field(dialog, "Категория").getAttribute("maxlength")).toBe("64");
    expect(field(dialog, "Тема канала").getAttribute("maxlength")).toBe("512");
    expect([...dialog.querySelectorAll("datalist option")].map((o) => o.getAttribute("value"))).toEqual([
      "Игры",
    ]);
  });

  it("creates a channel with the form's settings, selects it, and refuses to send broken limits", async () => {
    const running = await show([general]);
    const made = channel("channel-9", { kind: "voice", name: "Отряд", user_limit: 3, bitrate: 80 });
    running.change = (request, state) =>
      request.action === "create_channel" ? roomsState([room("room-1", [general, made])]) : state;
    const dialog = openCreate();
    fireEvent.click(within(dialog).getByRole("button", { name: /Голосовой/ }));
    const submit = within(dialog).getByRole("button", { name: "Создать канал" });
    expect(submit).toHaveProperty("disabled", true);
    fireEvent.change(field(dialog, "Название канала"), { target: { value: " Отряд " } });
    fireEvent.change(field(dialog, "Лимит мест"), { target: { value: "100" } });
    fireEvent.submit(submit.closest("form")!);
    await settled();
    expect(running.mutations()).toEqual([]);
    fireEvent.change(field(dialog, "Лимит мест"), { target: { value: "3" } });
    fireEvent.change(field(dialog, "Битрейт · 64 кбит/с"), { target: { value: "80" } });
    fireEvent.click(field(dialog, "Только чтение"));
    fireEvent.click(submit);
    await settled();
    expect(running.mutations()).toEqual([
      {
        action: "create_channel",
        room_id: "room-1",
        kind: "voice",
        name: "Отряд",
        category: "",
        topic: "",
        user_limit: 3,
        bitrate: 80,
        slowmode: 0,
        read_only: true,
      },
    ]);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(running.run.store.getSnapshot().channel?.id).toBe("channel-9");
  });

  it("edits a text channel without its kind, sending no seats and the standard bitrate", async () => {
    const stored = channel("channel-2", { name: "тактика", user_limit: 4, bitrate: 20, slowmode: 30 });
    const running = await show([general, stored]);
    running.change = () => {
      throw "invalid_channel";
    };
    fireEvent.click(screen.getByRole("button", { name: "Настройки канала тактика" }));
    const dialog = screen.getByRole("dialog", { name: "Настройки канала" });
    expect(within(dialog).queryByRole("button", { name: /Текстовый|Голосовой/ })).toBeNull();
    fireEvent.click(within(dialog).getByRole("button", { name: "Сохранить" }));
    await settled();
    expect(running.mutations()).toEqual([
      expect.objectContaining({
        action: "edit_channel",
        channel_id: "channel-2",
        user_limit: 0,
        bitrate: 64,
        slowmode: 30,
      }),
    ]);
    expect(within(dialog).getByRole("alert").textContent).toBe("Проверь название и настройки канала.");
  });

  it("asks before deleting a channel and closes once the channel is gone", async () => {
    const running = await show([general, tactics]);
    running.change = (request, state) =>
      request.action === "delete_channel" ? roomsState([room("room-1", [general])]) : state;
    fireEvent.click(screen.getByRole("button", { name: "Настройки канала тактика" }));
    const dialog = screen.getByRole("dialog", { name: "Настройки канала" });
    fireEvent.click(within(dialog).getByRole("button", { name: "Удалить канал" }));
    expect(running.mutations()).toEqual([]);
    expect(dialog.querySelector(".room-confirm")!.textContent).toContain(
      "Удалить канал «тактика» и всю его переписку? Это действие нельзя отменить.",
    );
    fireEvent.click(within(dialog).getByRole("button", { name: "Подтвердить" }));
    await settled();
    expect(running.mutations()).toEqual([{ action: "delete_channel", channel_id: "channel-2" }]);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("closes by itself when the edited channel disappears elsewhere", async () => {
    const running = await show([general, tactics]);
    fireEvent.click(screen.getByRole("button", { name: "Настройки канала тактика" }));
    pressEscape(screen.getByRole("dialog"));
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Настройки канала тактика" }));
    running.state = roomsState([room("room-1", [general])]);
    running.run.store.refresh();
    await settled();
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
