import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";

import { installModalDialogs, pressEscape } from "../test/modal-dialog";
import { iva, lev, mira } from "../test/people";
import { roomsServer, settled, stopServer, type RoomsServer } from "../test/room-views";
import { channel, room, roomsState } from "../test/rooms";
import { RoomList } from "./RoomList";
import type { RoomTimes } from "./room-order";
import type { RoomsState } from "./rooms-records";
import { voiceIdle } from "./voice-view";

beforeAll(installModalDialogs);

const night = room("room-1", [channel("channel-1", { name: "общий" })], { name: "Ночная смена" });
const day = room("room-2", [channel("channel-2")], { name: "Дневной дозор" });
const dusk = room("room-3", [channel("channel-3"), channel("channel-4", { kind: "voice" })], {
  name: "Сумерки",
});

let server: RoomsServer | undefined;
afterEach(() => stopServer(server));

async function show(state: RoomsState, times: RoomTimes = {}) {
  server = await roomsServer(state);
  render(
    <RoomList model={server.run.store} voice={voiceIdle} me={iva} friends={[lev, mira]} times={times} />,
  );
  await settled();
  return server;
}

const roomButtons = () =>
  screen.queryAllByRole("button").filter((button) => button.classList.contains("room-link"));
const names = () => roomButtons().map((button) => button.getAttribute("aria-label"));
const search = () => screen.getByRole("searchbox", { name: "Поиск комнат" });

describe("RoomList", () => {
  it("orders rooms by the last visit, never visited last in the server's order, with counts and no time", async () => {
    await show(roomsState([night, day, dusk]), { "room-3": 2_000, "room-2": 1_000 });
    expect(names()).toEqual(["Сумерки", "Дневной дозор", "Ночная смена"]);
    const nightEntry = roomButtons()[2]!;
    expect(nightEntry.textContent).toContain("2 уч. · 1 кан.");
    expect(nightEntry.querySelector("time")).toBeNull();
  });

  it("narrows by a search, opens the only match with Enter, and a second Enter only clears the search", async () => {
    const { run } = await show(roomsState([night, day, dusk]));
    fireEvent.change(search(), { target: { value: "  НОЧ " } });
    expect(names()).toEqual(["Ночная смена"]);
    fireEvent.keyDown(search(), { key: "Enter" });
    expect(run.store.getSnapshot().roomId).toBe("room-1");
    // Opening a room ends the search that found it.
    expect(search()).toHaveProperty("value", "");
    fireEvent.change(search(), { target: { value: "ночная" } });
    fireEvent.keyDown(search(), { key: "Enter" });
    expect(run.store.getSnapshot().roomId).toBe("room-1");
    expect(search()).toHaveProperty("value", "");
    fireEvent.change(search(), { target: { value: "нет такой" } });
    expect(screen.getByText("Комната не найдена")).toBeTruthy();
  });

  it("toggles a room open and shut, marking the open one and unfolding its channels", async () => {
    const { run } = await show(roomsState([night, day]));
    fireEvent.click(screen.getByRole("button", { name: "Дневной дозор" }));
    const open = screen.getByRole("button", { name: "Дневной дозор" });
    expect(open.getAttribute("aria-expanded")).toBe("true");
    expect(open.getAttribute("aria-current")).toBe("page");
    expect(open.parentElement!.querySelector(".channel-list")).not.toBeNull();
    fireEvent.click(open);
    expect(run.store.getSnapshot().roomId).toBe("");
    expect(document.querySelector(".channel-list")).toBeNull();
  });

  it("offers to create a room when there is none, and a refresh instead after a failed poll", async () => {
    const { bridge, run } = await show(roomsState([]));
    expect(screen.getAllByRole("button", { name: "Создать комнату" })).toHaveLength(2);
    bridge.fail("rooms", "offline");
    await act(async () => run.store.refresh());
    await settled();
    const refresh = screen.getByRole("button", { name: "Обновить список" });
    expect(refresh.getAttribute("title")).toBe("Не удалось загрузить комнаты.");
    expect(screen.getAllByRole("button", { name: "Создать комнату" })).toHaveLength(1);
  });

  it("accepts an invitation into the room it opens", async () => {
    const invited: RoomsState = { rooms: [], invites: [{ id: "room-1", name: "Ночная смена", owner: lev }] };
    const running = await show(invited);
    running.change = () => roomsState([night]);
    const card = screen.getByText("Ночная смена").closest(".room-invite") as HTMLElement;
    expect(card.textContent).toContain("Приглашает @lev_2");
    expect(within(card).getByRole("button", { name: "Отклонить приглашение в Ночная смена" }).title).toBe(
      "Отклонить",
    );
    fireEvent.click(within(card).getByRole("button", { name: "Войти" }));
    await settled();
    expect(running.mutations()).toEqual([{ action: "accept", room_id: "room-1" }]);
    expect(running.run.store.getSnapshot().roomId).toBe("room-1");
  });

  it.each([
    ["room_unavailable", "Нет доступа к комнате или каналу. Обнови список."],
    ["conflict", "Данные изменились или это имя уже занято."],
    ["offline", "Нет связи с сервером. Проверь подключение и повтори попытку."],
    ["no_such_code", "Не удалось выполнить запрос. Попробуй ещё раз."],
  ])("shows a declined invitation's failure %s as its text", async (code, text) => {
    const running = await show({ rooms: [], invites: [{ id: "room-1", name: "Ночная смена", owner: lev }] });
    running.change = () => {
      throw code;
    };
    fireEvent.click(screen.getByRole("button", { name: "Отклонить приглашение в Ночная смена" }));
    await settled();
    expect(screen.getByRole("alert").textContent).toBe(text);
  });
});

describe("the new-room dialog", () => {
  const openDialog = () => {
    fireEvent.click(screen.getByRole("button", { name: "Создать комнату" }));
    return screen.getByRole("dialog", { name: "Новая комната" });
  };

  it("creates a room of the trimmed name only once one is typed, and opens it", async () => {
    const running = await show(roomsState([day]));
    running.change = (request, state) =>
      request.action === "create" ? roomsState([...state.rooms, { ...night, name: request.name }]) : state;
    const dialog = openDialog();
    const field = within(dialog).getByRole("textbox", { name: "Название комнаты" });
    const submit = within(dialog).getByRole("button", { name: "Создать комнату" });
    expect(field.getAttribute("maxlength")).toBe("64");
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: "   " } });
    expect(submit).toHaveProperty("disabled", true);
    fireEvent.change(field, { target: { value: "  Ночная смена " } });
    fireEvent.click(submit);
    await settled();
    expect(running.mutations()).toEqual([{ action: "create", name: "Ночная смена" }]);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(running.run.store.getSnapshot().roomId).toBe("room-1");
  });

  it("stays open on Escape while the room is being made, and shows a failure inside itself", async () => {
    const running = await show(roomsState([day]));
    const held = running.bridge.hold("rooms");
    const dialog = openDialog();
    fireEvent.change(within(dialog).getByRole("textbox"), { target: { value: "Ночная смена" } });
    fireEvent.submit(within(dialog).getByRole("textbox").closest("form")!);
    await held.called;
    await settled();
    pressEscape(dialog);
    expect(screen.getByRole("dialog", { name: "Новая комната" })).toBeTruthy();
    expect(within(dialog).getByRole("button", { name: "Закрыть" })).toHaveProperty("disabled", true);
    held.reject("invalid_room");
    await settled();
    expect(within(dialog).getByRole("alert").textContent).toBe("Проверь название комнаты.");
    // The list shows the failure only once the dialog is gone.
    expect(screen.getAllByRole("alert")).toHaveLength(1);
    pressEscape(dialog);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByRole("alert").textContent).toBe("Проверь название комнаты.");
  });
});
