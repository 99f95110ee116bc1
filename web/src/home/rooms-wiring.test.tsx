// The rooms feature as the home wires it: the rail section with its counter, the open room's pane, and the
// rail button that folds the room again.
import { fireEvent, render, screen, within } from "@testing-library/react";
import { beforeAll, describe, expect, it, vi } from "vitest";

import { SignedInRoot } from "../shell/SignedInRoot";
import { installFakeBridge } from "../test/fake-bridge";
import { installModalDialogs } from "../test/modal-dialog";
import { iva, lev, scriptPolls, settle } from "../test/people";
import { channel, room } from "../test/rooms";

beforeAll(installModalDialogs);

const night = room("room-1", [channel("channel-1", { name: "общий" })], { name: "Ночная смена" });

async function renderHome() {
  const bridge = installFakeBridge();
  scriptPolls(bridge);
  bridge.answer("rooms", { rooms: [night], invites: [{ id: "room-2", name: "Дозор", owner: lev }] });
  bridge.answer("room_voice", { channels: {} });
  render(
    <SignedInRoot
      initial={iva}
      notice=""
      dismiss={vi.fn()}
      signingOut={false}
      onLogout={vi.fn()}
      onExpired={vi.fn()}
    />,
  );
  await settle();
  return bridge;
}

const roomsButton = () =>
  within(screen.getByRole("navigation", { name: "Разделы" })).getByRole("button", { name: /Комнаты/ });

describe("Home with the rooms store", () => {
  it("counts invitations, shows the rooms in the rail and the open room in the space", async () => {
    await renderHome();
    expect(roomsButton().querySelector(".counter")!.textContent).toBe("1");
    expect(document.querySelector(".room-list")).toBeNull();
    fireEvent.click(roomsButton());
    expect(document.querySelector(".rail-content .room-list")).not.toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Ночная смена" }));
    await settle();
    const pane = document.querySelector(".space .channel-pane") as HTMLElement;
    expect(within(pane).getByRole("heading").textContent).toBe("#общий");
    // A second press of the section returns from the room to its list alone.
    fireEvent.click(roomsButton());
    expect(document.querySelector(".channel-pane")).toBeNull();
    expect(screen.getByRole("button", { name: "Ночная смена" }).getAttribute("aria-expanded")).toBe("false");
  });

  it("shows no room in the space once another pane is chosen", async () => {
    await renderHome();
    fireEvent.click(roomsButton());
    fireEvent.click(screen.getByRole("button", { name: "Ночная смена" }));
    await settle();
    fireEvent.click(
      within(screen.getByRole("navigation", { name: "Разделы" })).getByRole("button", { name: /Чаты/ }),
    );
    expect(document.querySelector(".channel-pane")).toBeNull();
  });
});
