import { act, fireEvent, screen, within } from "@testing-library/react";
import { useState } from "react";
import { beforeAll, describe, expect, it, vi } from "vitest";

import { installModalDialogs, pressEscape } from "../test/modal-dialog";
import { lev, mira, settle } from "../test/people";
import { renderWithStore } from "../test/social-store";
import type { User } from "../widgets/user";
import type { FriendActions } from "./friend-actions";
import { FriendCard } from "./FriendCard";

beforeAll(installModalDialogs);

function Card({
  actions,
  close,
  write,
}: {
  actions: FriendActions;
  close: () => void;
  write: (user: User) => void;
}) {
  const [shown, setShown] = useState(true);
  if (!shown) return null;
  const dismiss = () => {
    close();
    setShown(false);
  };
  return <FriendCard user={lev} actions={actions} close={dismiss} onWrite={write} />;
}

async function renderCard() {
  const close = vi.fn();
  const write = vi.fn();
  const view = await renderWithStore(({ social }) => (
    <Card actions={social.actions} close={close} write={write} />
  ));
  return { ...view, close, write };
}

const dialog = () => document.querySelector("dialog.friend-card") as HTMLDialogElement | null;
const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;
const buttonTexts = () =>
  within(dialog()!)
    .getAllByRole("button")
    .map((one) => one.textContent);

describe("FriendCard", () => {
  it("opens modally with the friend's figure, names and presence", async () => {
    await renderCard();
    expect(dialog()!.open).toBe(true);
    expect(dialog()!.getAttribute("aria-label")).toBe("Профиль друга");
    expect(dialog()!.querySelector(".stage")!.getAttribute("src")).toBe("/art/platform.svg");
    expect(dialog()!.querySelector(".player")!.getAttribute("src")).toBe("/art/player-1.svg");
    expect(within(dialog()!).getByRole("heading").textContent).toBe("Лев");
    expect(dialog()!.querySelector(".selectable")!.textContent).toBe("@lev_2");
    const presence = dialog()!.querySelector(".presence")!;
    expect(presence.textContent).toBe("Отошёл");
    expect(presence.querySelector(".dot.away")).not.toBeNull();
    expect(buttonTexts()).toEqual(["×", "Написать", "Удалить из друзей"]);
  });

  it("writes to the friend, and closes by its button, Escape or the backdrop", async () => {
    const { close, write } = await renderCard();
    fireEvent.click(button("Написать"));
    expect(write).toHaveBeenCalledTimes(1);
    expect(write).toHaveBeenCalledWith(lev);
    pressEscape(dialog()!);
    expect(close).toHaveBeenCalledTimes(1);
    expect(dialog()).toBeNull();
  });

  it.each([
    ["the close button", () => fireEvent.click(button("Закрыть"))],
    [
      "a click on the backdrop",
      () => {
        fireEvent.pointerDown(dialog()!);
        fireEvent.click(dialog()!);
      },
    ],
  ])("closes by %s", async (_name, dismiss) => {
    const { close } = await renderCard();
    dismiss();
    expect(close).toHaveBeenCalledTimes(1);
  });

  it("stays open for a click inside and for a selection dragged out onto the backdrop", async () => {
    const { close } = await renderCard();
    fireEvent.click(within(dialog()!).getByRole("heading"));
    fireEvent.pointerDown(within(dialog()!).getByRole("heading"));
    fireEvent.click(dialog()!);
    expect(close).not.toHaveBeenCalled();
  });

  it("asks before removing, and Отмена goes back", async () => {
    const { bridge } = await renderCard();
    fireEvent.click(button("Удалить из друзей"));
    expect(dialog()!.textContent).toContain("Удалить этого игрока из друзей?");
    expect(buttonTexts()).toEqual(["×", "Отмена", "Удалить"]);
    expect(button("Удалить").className).toContain("danger");
    fireEvent.click(button("Отмена"));
    expect(buttonTexts()).toEqual(["×", "Написать", "Удалить из друзей"]);
    expect(bridge.callsOf("friend_action")).toEqual([]);
  });

  it("closes once the removal succeeded, and cannot be dismissed while it runs", async () => {
    const { bridge, close } = await renderCard();
    fireEvent.click(button("Удалить из друзей"));
    const held = bridge.hold("friend_action");
    fireEvent.click(button("Удалить"));
    expect(await held.called).toEqual({ action: "remove", userId: lev.id });
    expect(
      within(dialog()!)
        .getAllByRole("button")
        .every((one) => (one as HTMLButtonElement).disabled),
    ).toBe(true);
    pressEscape(dialog()!);
    fireEvent.pointerDown(dialog()!);
    fireEvent.click(dialog()!);
    expect(close).not.toHaveBeenCalled();
    await act(async () => held.resolve(null));
    await settle();
    expect(close).toHaveBeenCalledTimes(1);
    expect(dialog()).toBeNull();
  });

  it("stays open with the error when the removal fails", async () => {
    const { bridge, close } = await renderCard();
    bridge.fail("friend_action", "not_found");
    fireEvent.click(button("Удалить из друзей"));
    fireEvent.click(button("Удалить"));
    await settle();
    expect(close).not.toHaveBeenCalled();
    expect(within(dialog()!).getByRole("alert").textContent).toBe("Игрок с таким ником не найден.");
  });

  it("opens again when the engine closes it by itself while an action runs", async () => {
    vi.useFakeTimers();
    try {
      const { bridge, social, close } = await renderCard();
      const held = bridge.hold("friend_action");
      act(() => void social.actions.act("remove", mira));
      await held.called;
      act(() => dialog()!.close());
      act(() => vi.advanceTimersByTime(0));
      expect(close).not.toHaveBeenCalled();
      expect(dialog()!.open).toBe(true);
      await act(async () => held.resolve(null));
    } finally {
      vi.useRealTimers();
    }
  });
});
