import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { createRef } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";

import type { CallMedia } from "../call-media-contract";
import * as livekit from "../../media/livekit/livekit";
import { FakeLocalTrack, FakeRoom } from "../../test/fake-livekit";
import { CallMicrophone } from "./CallMicrophone";

vi.mock("../../media/livekit/livekit", async (original) => ({
  ...(await original<typeof import("../../media/livekit/livekit")>()),
  listLocalAudioInputs: vi.fn(),
}));

const device = (deviceId: string, label: string) =>
  ({ kind: "audioinput", deviceId, label }) as MediaDeviceInfo;

function media(patch: Partial<CallMedia> = {}): CallMedia {
  const track = new FakeLocalTrack("usb-1");
  track.mediaStreamTrack.label = "USB";
  return {
    ready: true,
    needsInput: false,
    input: track.asTrack,
    room: new FakeRoom().asRoom,
    muted: false,
    blocked: false,
    muting: false,
    pendingDevice: null,
    mute: vi.fn(),
    reopen: vi.fn(),
    play: vi.fn(),
    audio: createRef(),
    ...patch,
  };
}

beforeEach(() => {
  vi.mocked(livekit.listLocalAudioInputs).mockResolvedValue([
    device("default", "По умолчанию — USB"),
    device("usb-1", "USB"),
    device("", ""),
    device("jack", ""),
  ]);
});

describe("the call bar's microphone strip", () => {
  it("lists the real inputs only, numbering an unnamed one, and switches on a choice", async () => {
    const m = media();
    render(<CallMicrophone media={m} />);
    const select = screen.getByRole("combobox", { name: "Микрофон для звонка" });
    await waitFor(() => expect(select.querySelectorAll("option")).toHaveLength(2));
    expect([...select.querySelectorAll("option")].map((o) => o.textContent)).toEqual(["USB", "Микрофон 2"]);
    expect((select as HTMLSelectElement).value).toBe("usb-1");
    fireEvent.change(select, { target: { value: "jack" } });
    expect(m.reopen).toHaveBeenCalledWith({ deviceId: "jack", label: "Микрофон 2" });
  });

  it("shows a pending device as chosen even when it is not listed, and offers no restart while muted", async () => {
    render(
      <CallMicrophone media={media({ muted: true, pendingDevice: { deviceId: "bt", label: "Наушники" } })} />,
    );
    const select = screen.getByRole("combobox", { name: "Микрофон для звонка" }) as HTMLSelectElement;
    await waitFor(() => expect(select.querySelectorAll("option")).toHaveLength(3));
    expect(select.value).toBe("bt");
    expect(select.options[0]!.textContent).toBe("Наушники");
    expect(
      (screen.getByRole("button", { name: "Переподключить микрофон" }) as HTMLButtonElement).disabled,
    ).toBe(true);
    expect(screen.getByRole("meter").getAttribute("aria-valuetext")).toBe("Микрофон выключен");
  });

  it("shows nothing without a published microphone", () => {
    const { container } = render(<CallMicrophone media={media({ input: null })} />);
    expect(container.innerHTML).toBe("");
  });
});
