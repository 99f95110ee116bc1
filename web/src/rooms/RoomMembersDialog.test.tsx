import { fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";

import { useStore } from "../core/store";
import { installModalDialogs, pressEscape } from "../test/modal-dialog";
import { iva, lev, mira, oleg } from "../test/people";
import { roomsServer, settled, stopServer, type RoomsServer } from "../test/room-views";
import { channel, room, roomsState } from "../test/rooms";
import type { User } from "../widgets/user";
import type { Room } from "./rooms-records";
import type { RoomsStore } from "./rooms-store";
import { RoomMembersDialog } from "./RoomMembersDialog";

beforeAll(installModalDialogs);

// Ива owns it; Лев is a member; Мира (a friend) and Олег (no friend) are invited.
const night: Room = room("room-1", [channel("channel-1")], {
  name: "Ночная смена",
  members: [iva, lev],
  invited: [mira.id, oleg.id],
});

let server: RoomsServer | undefined;
afterEach(() => stopServer(server));

function Shown(props: {
  model: RoomsStore;
  me: User;
  friends: User[];
  settings: boolean;
  close: () => void;
}) {
  const open = useStore(props.model, (state) => state.rooms[0]);
  return open ? <RoomMembersDialog {...props} room={open} /> : null;
}

async function show({ me = iva, friends = [lev, mira], settings = false, state = night } = {}) {
  server = await roomsServer(roomsState([state]));
  const close = vi.fn();
  render(<Shown model={server.run.store} me={me} friends={friends} settings={settings} close={close} />);
  await settled();
  return { server, close, dialog: screen.getByRole("dialog") };
}

const rows = (dialog: HTMLElement) =>
  [...dialog.querySelectorAll(".room-person")].map((row) => row.textContent);

describe("RoomMembersDialog", () => {
  it("shows the owner the members, the friends to invite and the invitations outside the friends", async () => {
    const { dialog } = await show();
    expect(within(dialog).getByRole("heading", { name: "Участники" })).toBeTruthy();
    expect(within(dialog).getByText("Ночная смена · 2")).toBeTruthy();
    expect(rows(dialog)).toEqual([
      "Ива КорневаВладелец · @iva_k",
      "Лев@lev_2Исключить",
      "Мира Солнцева@miraОтозвать",
      "Приглашение вне списка друзейОтозвать",
    ]);
    expect(within(dialog).queryByRole("button", { name: /Удалить комнату|Покинуть/ })).toBeNull();
  });

  it("shows a member the list alone, and in the settings the way out", async () => {
    const { dialog } = await show({ me: lev, settings: true });
    expect(within(dialog).getByRole("heading", { name: "Настройки комнаты" })).toBeTruthy();
    expect(rows(dialog)).toEqual(["Ива КорневаВладелец · @iva_k", "Лев@lev_2"]);
    expect(within(dialog).queryByRole("textbox")).toBeNull();
    expect(within(dialog).getByRole("button", { name: "Покинуть комнату" })).toBeTruthy();
  });

  it.each([
    ["no friends at all", [], "Добавь друзей на вкладке «Друзья»."],
    ["every friend a member", [lev], "Все друзья уже здесь."],
  ])("tells the owner when nobody is left to invite: %s", async (_case, friends, text) => {
    const { dialog } = await show({ friends, state: { ...night, invited: [] } });
    expect(within(dialog).getByText(text)).toBeTruthy();
  });

  it.each([
    ["a member", "Исключить", "Исключить @lev_2 из комнаты?", lev.id],
    ["an invited friend", "Мира Солнцева", "Отозвать приглашение?", mira.id],
    ["an invitation outside the friends", "Приглашение вне списка друзей", "Отозвать приглашение?", oleg.id],
  ])("asks before removing %s and stays open after", async (_case, rowText, question, userId) => {
    const { server: running, dialog, close } = await show();
    const row = [...dialog.querySelectorAll(".room-person")].find((one) =>
      one.textContent!.includes(rowText),
    );
    fireEvent.click(within(row as HTMLElement).getByRole("button"));
    expect(dialog.querySelector(".room-confirm")!.textContent).toContain(question);
    expect(dialog.querySelector(".room-people")).toBeNull();
    fireEvent.click(within(dialog).getByRole("button", { name: "Подтвердить" }));
    await settled();
    expect(running.mutations()).toEqual([{ action: "kick", room_id: "room-1", user_id: userId }]);
    expect(close).not.toHaveBeenCalled();
    expect(dialog.querySelector(".room-people")).not.toBeNull();
  });

  it("invites a friend at once and keeps the dialog open", async () => {
    const { server: running, dialog, close } = await show({ friends: [lev, mira, { ...oleg, id: "u-new" }] });
    fireEvent.click(within(dialog).getByRole("button", { name: "Пригласить" }));
    await settled();
    expect(running.mutations()).toEqual([{ action: "invite", room_id: "room-1", user_id: "u-new" }]);
    expect(close).not.toHaveBeenCalled();
  });

  it.each([
    [
      "the owner deletes",
      iva,
      "Удалить комнату",
      "Удалить «Ночная смена» вместе со всеми каналами и перепиской? Это действие нельзя отменить.",
      "delete",
    ],
    [
      "a member leaves",
      lev,
      "Покинуть комнату",
      "Покинуть «Ночная смена»? Чтобы вернуться, понадобится новое приглашение.",
      "leave",
    ],
  ])("%s after a confirmation, and the dialog closes", async (_case, me, button, question, action) => {
    const { server: running, dialog, close } = await show({ me, settings: true });
    fireEvent.click(within(dialog).getByRole("button", { name: button }));
    expect(dialog.querySelector(".room-confirm")!.textContent).toContain(question);
    fireEvent.click(within(dialog).getByRole("button", { name: "Отмена" }));
    expect(running.mutations()).toEqual([]);
    fireEvent.click(within(dialog).getByRole("button", { name: button }));
    fireEvent.click(within(dialog).getByRole("button", { name: "Подтвердить" }));
    await settled();
    expect(running.mutations()).toEqual([{ action, room_id: "room-1" }]);
    expect(close).toHaveBeenCalledOnce();
  });

  it("renames to a new trimmed name only, and keeps a failure in the dialog", async () => {
    const { server: running, dialog, close } = await show({ settings: true });
    const field = within(dialog).getByRole("textbox", { name: "Название комнаты" });
    const save = within(dialog).getByRole("button", { name: "Сохранить название" });
    expect(field).toHaveProperty("value", "Ночная смена");
    for (const same of [" Ночная смена ", "  "]) {
      fireEvent.change(field, { target: { value: same } });
      expect(save).toHaveProperty("disabled", true);
    }
    running.change = () => {
      throw "room_forbidden";
    };
    fireEvent.change(field, { target: { value: " Утро " } });
    fireEvent.click(save);
    await settled();
    expect(running.mutations()).toEqual([{ action: "rename", room_id: "room-1", name: "Утро" }]);
    expect(within(dialog).getByRole("alert").textContent).toBe("Управлять комнатой может только владелец.");
    expect(close).not.toHaveBeenCalled();
  });

  it("ignores Escape and holds every control while a change runs; a second change meanwhile is refused", async () => {
    const { server: running, dialog, close } = await show();
    const held = running.bridge.hold("rooms");
    fireEvent.click(within(dialog).getByRole("button", { name: "Исключить" }));
    fireEvent.click(within(dialog).getByRole("button", { name: "Подтвердить" }));
    await held.called;
    await settled();
    pressEscape(dialog);
    expect(close).not.toHaveBeenCalled();
    expect(within(dialog).getByRole("button", { name: "Подтвердить" })).toHaveProperty("disabled", true);
    expect(within(dialog).getByRole("button", { name: "Закрыть" })).toHaveProperty("disabled", true);
    await expect(running.run.store.mutate({ action: "leave", room_id: "room-1" })).rejects.toBe("conflict");
    held.resolve(roomsState([night]));
    await settled();
    pressEscape(dialog);
    expect(close).toHaveBeenCalledOnce();
  });
});
