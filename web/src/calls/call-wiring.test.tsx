// The personal call as the page wires it: dialled from the chat header, shown in the home's bar, and hung up
// by a sign-out before the session's token goes.
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { App } from "../shell/App";
import { installFakeBridge, type FakeBridge } from "../test/fake-bridge";
import { installModalDialogs } from "../test/modal-dialog";
import { iva, lev, roster, scriptPolls, settle } from "../test/people";
import type { PersonalCallState } from "./call-records";
import { SIGN_OUT_HANG_UP_MS } from "./personal-call-store";

const CALL_ID = "5d2c1b0a-9f8e-4d7c-8b6a-5f4e3d2c1b0a";
const ringing: PersonalCallState = {
  call: { id: CALL_ID, phase: "ringing", incoming: false, peer: lev.id },
  finished: null,
};
const active: PersonalCallState = { call: { ...ringing.call!, phase: "active" }, finished: null };
const none: PersonalCallState = { call: null, finished: null };

// The media side has its own tests; here an active call must not open a microphone or a media room.
vi.mock("./call-media-source", () => import("../test/idle-call-media"));

beforeAll(installModalDialogs);

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

// A signed-in page whose call service answers every request with `state` until told otherwise.
async function signedIn(state: PersonalCallState) {
  const bridge = installFakeBridge();
  bridge.answer("restore_session", iva);
  scriptPolls(bridge, iva, roster());
  bridge.answer("personal_call", state);
  bridge.answer("chat_recent", []);
  bridge.answer("chat_history", { messages: [], more: false, cursor: 1 });
  bridge.answer("logout", null);
  render(<App />);
  await settle();
  await settle();
  return bridge;
}

const actions = (bridge: FakeBridge) =>
  bridge.calls
    .filter((call) => call.command === "personal_call" || call.command === "logout")
    .map((call) => (call.command === "logout" ? "logout" : (call.args.input as { action: string }).action));
const bar = () => screen.queryByRole("region", { name: "Личный звонок" });
const openProfile = () => fireEvent.click(screen.getByRole("button", { name: "Настроить профиль" }));
const signOut = () => fireEvent.click(screen.getByRole("button", { name: /Выйти из аккаунта/ }));

describe("the personal call in the home", () => {
  it("dials from the chat header and shows the call in the bar, with the button held while it lasts", async () => {
    const bridge = await signedIn(none);
    fireEvent.click(
      within(screen.getByRole("navigation", { name: "Разделы" })).getByRole("button", { name: /^Чаты/ }),
    );
    await settle();
    fireEvent.click(screen.getByTitle("Лев · @lev_2"));
    await settle();
    bridge.answer("personal_call", ringing);
    const dial = screen.getByRole("button", { name: "Позвонить" }) as HTMLButtonElement;
    await act(async () => fireEvent.click(dial));
    await settle();
    expect(bridge.callsOf("personal_call").at(-1)).toEqual({
      input: { action: "start", device: expect.any(String), peer: lev.id },
    });
    expect(bar()!.querySelector(".call-info")!.textContent).toBe("ЛевОжидаем ответа…");
    expect(dial.disabled).toBe(true);
  });

  it.each([
    ["an active call", active, ["end", "logout"]],
    ["an outgoing ringing call", ringing, ["end", "logout"]],
    ["an incoming ringing call", { call: { ...ringing.call!, incoming: true }, finished: null }, ["logout"]],
  ])("signs out after hanging up %s", async (_name, state, after) => {
    const bridge = await signedIn(state);
    expect(bar()).not.toBeNull();
    openProfile();
    const before = actions(bridge).length;
    await act(async () => signOut());
    await settle();
    expect(actions(bridge).slice(before)).toEqual(after);
    expect(screen.getByRole("heading", { name: "Вход в аккаунт" })).toBeTruthy();
  });

  it("signs out when the hang-up finds no answer, after a bounded wait", async () => {
    const bridge = await signedIn(active);
    openProfile();
    const hangUp = bridge.hold("personal_call");
    act(() => signOut());
    await hangUp.called;
    expect(bar()).toBeNull();
    await act(async () => vi.advanceTimersByTime(SIGN_OUT_HANG_UP_MS - 1));
    await settle();
    expect(bridge.callsOf("logout")).toEqual([]);
    expect(screen.getByRole("button", { name: /Выход…/ })).toBeTruthy();
    await act(async () => vi.advanceTimersByTime(1));
    await settle();
    expect(bridge.callsOf("logout")).toEqual([{}]);
    expect(screen.getByRole("heading", { name: "Вход в аккаунт" })).toBeTruthy();
  });
});
