import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { createRef } from "react";
import { describe, expect, it, vi } from "vitest";

import { idleMedia } from "../test/idle-call-media";
import { lev } from "../test/people";
import type { CallMedia } from "./call-media-contract";
import type { PersonalCall } from "./call-records";
import { PersonalCallBar } from "./PersonalCallBar";
import type { PersonalCallHandle } from "./usePersonalCall";

const CALL_ID = "5d2c1b0a-9f8e-4d7c-8b6a-5f4e3d2c1b0a";

// A media side in the state a test names, with its actions recorded.
const fakeMedia = (state: Partial<CallMedia> = {}): CallMedia => ({
  ...idleMedia(createRef<HTMLAudioElement>()),
  mute: vi.fn(),
  reopen: vi.fn(),
  play: vi.fn(),
  ...state,
});

function renderBar(call: Partial<PersonalCall> | null, extra: Partial<PersonalCallHandle> = {}) {
  const voice: PersonalCallHandle = {
    call: call && { id: CALL_ID, phase: "active", incoming: false, peer: lev.id, ...call },
    media: fakeMedia(),
    message: "",
    busy: false,
    act: vi.fn(async () => {}),
    dismiss: vi.fn(),
    ...extra,
  };
  render(<PersonalCallBar voice={voice} friends={[lev]} />);
  return voice;
}

const bar = () => screen.queryByRole("region", { name: "Личный звонок" });
const buttons = () =>
  within(bar()!)
    .queryAllByRole("button")
    .map((button) => button.textContent);
const info = () => bar()!.querySelector(".call-info")!.textContent;

describe("PersonalCallBar", () => {
  it.each<[string, Partial<PersonalCall>, Partial<CallMedia>, string, string[]]>([
    ["an outgoing ringing call", { phase: "ringing" }, {}, "Ожидаем ответа…", ["Отменить вызов"]],
    [
      "an incoming ringing call",
      { phase: "ringing", incoming: true },
      {},
      "Входящий звонок",
      ["Принять", "Отклонить"],
    ],
    ["an active call, sound connecting", {}, {}, "Подключение звука…", ["Выключить микрофон", "Завершить"]],
    [
      "an active call with the microphone",
      {},
      { ready: true },
      "Разговор",
      ["Выключить микрофон", "Завершить"],
    ],
    [
      "an active call, muted",
      {},
      { ready: true, muted: true },
      "Разговор",
      ["Включить микрофон", "Завершить"],
    ],
    [
      "an active call without a microphone",
      {},
      { needsInput: true },
      "Без микрофона",
      ["Подключить микрофон", "Завершить"],
    ],
    [
      "an active call whose voice is blocked",
      {},
      { ready: true, blocked: true },
      "Разговор",
      ["Выключить микрофон", "Включить звук", "Завершить"],
    ],
    ["a call in another phase", { phase: "queued" }, {}, "Ожидаем ответа…", ["Отменить вызов"]],
  ])("shows %s", (_name, call, media, status, labels) => {
    renderBar(call, { media: fakeMedia(media) });
    expect(info()).toBe(`Лев${status}`);
    expect(buttons()).toEqual(labels);
  });

  it("sends the bar's actions with the call's id", () => {
    const incoming = renderBar({ phase: "ringing", incoming: true });
    fireEvent.click(screen.getByRole("button", { name: "Принять" }));
    fireEvent.click(screen.getByRole("button", { name: "Отклонить" }));
    expect(incoming.act).toHaveBeenNthCalledWith(1, "accept", CALL_ID);
    expect(incoming.act).toHaveBeenNthCalledWith(2, "end", CALL_ID);
  });

  it("disables accept and end while an action runs", () => {
    renderBar({ phase: "ringing", incoming: true }, { busy: true });
    for (const name of ["Принять", "Отклонить"])
      expect((screen.getByRole("button", { name }) as HTMLButtonElement).disabled).toBe(true);
  });

  it.each<
    [string, Partial<CallMedia>, { pressed: string | null; disabled: boolean; calls: keyof CallMedia }]
  >([
    ["unmuted", { ready: true }, { pressed: "false", disabled: false, calls: "mute" }],
    ["muted", { ready: true, muted: true }, { pressed: "true", disabled: false, calls: "mute" }],
    ["without a microphone", { needsInput: true }, { pressed: null, disabled: false, calls: "reopen" }],
    ["switching", { ready: true, muting: true }, { pressed: "false", disabled: true, calls: "mute" }],
    ["not connected yet", {}, { pressed: "false", disabled: true, calls: "mute" }],
  ])("drives the microphone button %s", (_name, state, expected) => {
    const media = fakeMedia(state);
    renderBar({}, { media });
    const button = within(bar()!).getAllByRole("button")[0] as HTMLButtonElement;
    expect(button.getAttribute("aria-pressed")).toBe(expected.pressed);
    expect(button.disabled).toBe(expected.disabled);
    fireEvent.click(button);
    expect(media[expected.calls]).toHaveBeenCalledTimes(expected.disabled ? 0 : 1);
  });

  it("retries blocked playback", () => {
    const media = fakeMedia({ ready: true, blocked: true });
    renderBar({}, { media });
    fireEvent.click(screen.getByRole("button", { name: "Включить звук" }));
    expect(media.play).toHaveBeenCalledTimes(1);
  });

  it("names a peer who is no friend Собеседник", () => {
    renderBar({ peer: "99999999-2222-4333-8444-555555555555", phase: "ringing", incoming: true });
    expect(info()).toBe("СобеседникВходящий звонок");
  });

  it("shows a message without a call, with a close button, and nothing at all without either", () => {
    const voice = renderBar(null, { message: "Нет ответа" });
    expect(within(bar()!).getByRole("status").textContent).toBe("Нет ответа×");
    fireEvent.click(screen.getByRole("button", { name: "Закрыть сообщение о звонке" }));
    expect(voice.dismiss).toHaveBeenCalledTimes(1);
    cleanup();
    renderBar(null);
    expect(bar()).toBeNull();
    // The remote voice's element is there all the same, bound to the media side.
    expect(document.querySelectorAll("audio")).toHaveLength(1);
  });

  it("binds the media side's audio element", () => {
    const media = fakeMedia();
    renderBar({ phase: "ringing" }, { media });
    expect(media.audio.current).toBe(document.querySelector("audio"));
  });
});
