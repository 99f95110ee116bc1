import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import type { WindowOperation } from "../core/commands";
import { installFakeBridge, type FakeBridge } from "../test/fake-bridge";
import { WindowBar } from "./WindowBar";

const windowCommand = (operation: WindowOperation) => `plugin:window|${operation}` as const;

function framelessHost(maximized: boolean | (() => boolean) = false): FakeBridge {
  const bridge = installFakeBridge({ frameless: true });
  bridge.handle(windowCommand("is_maximized"), () =>
    typeof maximized === "function" ? maximized() : maximized,
  );
  for (const operation of [
    "minimize",
    "toggle_maximize",
    "close",
    "start_dragging",
    "internal_toggle_maximize",
  ] as const) {
    bridge.answer(windowCommand(operation), null);
  }
  return bridge;
}

const operations = (bridge: FakeBridge) =>
  bridge.calls.filter((call) => call.command !== windowCommand("is_maximized")).map((call) => call.command);

describe("WindowBar", () => {
  it.each([
    ["outside the host", () => undefined],
    ["in a host window that has its own frame", () => installFakeBridge({ frameless: false })],
  ])("draws nothing %s", (_name, setUp) => {
    setUp();
    const { container } = render(<WindowBar />);
    expect(container.innerHTML).toBe("");
  });

  it("draws the bar with the name and three buttons in a frameless window", async () => {
    const bridge = framelessHost();
    const { container } = render(<WindowBar />);
    const bar = container.querySelector("header.window-bar.windows");
    expect(bar?.querySelector(".window-drag")?.textContent).toBe("Korvel Zari");
    expect(bar?.querySelector(".window-drag b")?.textContent).toBe("Zari");
    expect(screen.getAllByRole("button").map((button) => button.getAttribute("title"))).toEqual([
      "Свернуть",
      "Развернуть",
      "Закрыть окно",
    ]);
    await waitFor(() => expect(bridge.callsOf(windowCommand("is_maximized"))).toEqual([{ label: "main" }]));
  });

  it.each<[string, WindowOperation]>([
    ["Свернуть", "minimize"],
    ["Развернуть", "toggle_maximize"],
    ["Закрыть окно", "close"],
  ])("%s calls %s on the window main", async (name, operation) => {
    const bridge = framelessHost();
    render(<WindowBar />);
    fireEvent.click(screen.getByRole("button", { name }));
    await waitFor(() => expect(operations(bridge)).toEqual([windowCommand(operation)]));
    expect(bridge.callsOf(windowCommand(operation))).toEqual([{ label: "main" }]);
  });

  it("follows the maximized state after every resize", async () => {
    let maximized = false;
    const bridge = framelessHost(() => maximized);
    render(<WindowBar />);
    await waitFor(() => expect(bridge.callsOf(windowCommand("is_maximized"))).toHaveLength(1));
    expect(screen.getByRole("button", { name: "Развернуть" })).toBeTruthy();

    maximized = true;
    act(() => void window.dispatchEvent(new Event("resize")));
    const restore = await screen.findByRole("button", { name: "Восстановить размер" });
    expect(restore.getAttribute("title")).toBe("Восстановить размер");
    fireEvent.click(restore);
    await waitFor(() => expect(operations(bridge)).toEqual([windowCommand("toggle_maximize")]));

    maximized = false;
    act(() => void window.dispatchEvent(new Event("resize")));
    expect(await screen.findByRole("button", { name: "Развернуть" })).toBeTruthy();
  });

  it("keeps its state when the question fails or gets no boolean", async () => {
    let answer: () => unknown = () => true;
    const bridge = installFakeBridge({ frameless: true });
    // Whatever the host may answer, a boolean or not.
    bridge.handle(windowCommand("is_maximized"), () => answer() as boolean);
    render(<WindowBar />);
    expect(await screen.findByRole("button", { name: "Восстановить размер" })).toBeTruthy();
    for (const next of [
      () => {
        throw "internal";
      },
      () => "yes",
      () => null,
    ]) {
      answer = next;
      const before = bridge.callsOf(windowCommand("is_maximized")).length;
      act(() => void window.dispatchEvent(new Event("resize")));
      await waitFor(() => expect(bridge.callsOf(windowCommand("is_maximized"))).toHaveLength(before + 1));
      await act(async () => {});
      expect(screen.getByRole("button", { name: "Восстановить размер" })).toBeTruthy();
    }
  });

  it("stops asking once it is gone", async () => {
    const bridge = framelessHost();
    const { unmount } = render(<WindowBar />);
    await waitFor(() => expect(bridge.callsOf(windowCommand("is_maximized"))).toHaveLength(1));
    unmount();
    window.dispatchEvent(new Event("resize"));
    await act(async () => {});
    expect(bridge.callsOf(windowCommand("is_maximized"))).toHaveLength(1);
  });

  it("shows nothing of a failing window operation", async () => {
    const bridge = framelessHost();
    bridge.fail(windowCommand("minimize"), "window not found");
    render(<WindowBar />);
    fireEvent.click(screen.getByRole("button", { name: "Свернуть" }));
    await waitFor(() => expect(operations(bridge)).toEqual([windowCommand("minimize")]));
    expect(screen.getAllByRole("button")).toHaveLength(3);
  });
});

describe("the drag region", () => {
  function dragRegion() {
    const bridge = framelessHost();
    const { container } = render(<WindowBar />);
    return { bridge, region: container.querySelector(".window-drag") as HTMLElement };
  }

  it.each<[string, { button: number; detail: number }, WindowOperation[]]>([
    ["a left press moves the window", { button: 0, detail: 1 }, ["start_dragging"]],
    [
      "the second press of a double click maximizes or restores",
      { button: 0, detail: 2 },
      ["internal_toggle_maximize"],
    ],
    ["a right press does nothing", { button: 2, detail: 1 }, []],
    ["a middle press does nothing", { button: 1, detail: 1 }, []],
  ])("%s", async (_name, press, expected) => {
    const { bridge, region } = dragRegion();
    fireEvent.mouseDown(region, press);
    await act(async () => {});
    await waitFor(() => expect(operations(bridge)).toEqual(expected.map(windowCommand)));
  });

  it("moves the window only for presses on the region itself", async () => {
    const { bridge, region } = dragRegion();
    fireEvent.mouseDown(region.querySelector("img")!, { button: 0, detail: 1 });
    fireEvent.mouseDown(region.querySelector("b")!, { button: 0, detail: 1 });
    await act(async () => {});
    expect(operations(bridge)).toEqual([]);
  });

  it("keeps the press from selecting text or moving focus", () => {
    const { region } = dragRegion();
    expect(fireEvent.mouseDown(region, { button: 0, detail: 1 })).toBe(false);
  });
});
