import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { RAIL_WIDTH_KEY } from "./rail-width";
import { RailDivider } from "./RailDivider";

// jsdom lays nothing out: the home's width and its resize notifications are played by hand.
let homeWidth = 1000;
const resizeCallbacks: Array<() => void> = [];

function resizeHome(width: number) {
  homeWidth = width;
  act(() => resizeCallbacks.forEach((callback) => callback()));
}

const capture = {
  set: vi.fn(),
  has: vi.fn(() => true),
  release: vi.fn(),
};

beforeEach(() => {
  homeWidth = 1000;
  resizeCallbacks.length = 0;
  localStorage.clear();
  vi.spyOn(HTMLElement.prototype, "clientWidth", "get").mockImplementation(() => homeWidth);
  vi.stubGlobal(
    "ResizeObserver",
    class {
      constructor(callback: () => void) {
        resizeCallbacks.push(callback);
      }
      observe() {}
      disconnect() {}
    },
  );
  Object.assign(HTMLElement.prototype, {
    setPointerCapture: capture.set,
    hasPointerCapture: capture.has,
    releasePointerCapture: capture.release,
  });
});

afterEach(() => {
  for (const name of ["setPointerCapture", "hasPointerCapture", "releasePointerCapture"]) {
    delete (HTMLElement.prototype as unknown as Record<string, unknown>)[name];
  }
  vi.clearAllMocks();
});

function renderDivider() {
  const { container } = render(
    <div className="screen home">
      <RailDivider />
    </div>,
  );
  const home = container.firstElementChild as HTMLElement;
  const divider = screen.getByRole("separator", { name: "Ширина панели навигации" });
  return {
    divider,
    railWidth: () => home.style.getPropertyValue("--rail-width"),
  };
}

function expectShown(divider: HTMLElement, railWidth: () => string, width: number) {
  expect(railWidth()).toBe(`${width}px`);
  expect(divider.getAttribute("aria-valuenow")).toBe(String(width));
  expect(divider.getAttribute("aria-valuetext")).toBe(`${width} пикс.`);
}

const stored = () => localStorage.getItem(RAIL_WIDTH_KEY);

describe("RailDivider", () => {
  it("is a labelled vertical separator for the rail", () => {
    const { divider } = renderDivider();
    expect(divider.getAttribute("aria-controls")).toBe("navigation-rail");
    expect(divider.getAttribute("aria-orientation")).toBe("vertical");
    expect(divider.getAttribute("aria-valuemin")).toBe("180");
    expect(divider.getAttribute("aria-valuemax")).toBe("420");
    expect(divider.getAttribute("title")).toBe("Перетащи границу или используй стрелки ← и →");
    expect(divider.tabIndex).toBe(0);
  });

  it.each([
    ["nothing stored", null, 1000, 260, 420],
    ["a usable stored width", "350", 1000, 350, 420],
    ["a stored width too small to use", "120", 1000, 260, 420],
    ["a stored text that is no number", "wide", 1000, 260, 420],
    ["a stored width wider than this home allows", "400", 800, 290, 290],
    ["a home too narrow to resize", "300", 650, 180, 180],
  ])("starts from %s", (_name, text, width, shown, maximum) => {
    if (text !== null) localStorage.setItem(RAIL_WIDTH_KEY, text);
    homeWidth = width;
    const { divider, railWidth } = renderDivider();
    expectShown(divider, railWidth, shown);
    expect(divider.getAttribute("aria-valuemax")).toBe(String(maximum));
  });

  it("keeps a clamped stored width and shows it again on a wider home", () => {
    localStorage.setItem(RAIL_WIDTH_KEY, "400");
    homeWidth = 800;
    const { divider, railWidth } = renderDivider();
    expectShown(divider, railWidth, 290);
    resizeHome(1400);
    expectShown(divider, railWidth, 400);
    resizeHome(700);
    expectShown(divider, railWidth, 190);
    expect(stored()).toBe("400");
  });

  it("follows the home's width while nothing is stored", () => {
    const { divider, railWidth } = renderDivider();
    resizeHome(1400);
    expectShown(divider, railWidth, 305);
    resizeHome(800);
    expectShown(divider, railWidth, 222);
  });

  it("moves and stores the width by key, leaving other keys alone", () => {
    const { divider, railWidth } = renderDivider();
    for (const [key, width] of [
      ["ArrowRight", 270],
      ["ArrowRight", 280],
      ["ArrowLeft", 270],
      ["End", 420],
      ["ArrowRight", 420],
      ["Home", 180],
      ["ArrowLeft", 180],
    ] as const) {
      expect(fireEvent.keyDown(divider, { key })).toBe(false);
      expectShown(divider, railWidth, width);
      expect(stored()).toBe(String(width));
    }
    expect(fireEvent.keyDown(divider, { key: "ArrowUp" })).toBe(true);
    expect(fireEvent.keyDown(divider, { key: "Tab" })).toBe(true);
    expectShown(divider, railWidth, 180);
  });

  it.each([
    ["a drag to the right", [350], 350, 310, "310"],
    ["a drag to the left past the minimum", [200, 100], 100, 180, "180"],
    ["a drag to the right past the maximum", [900], 900, 420, "420"],
    ["a click without movement", [], 300, 260, null],
    ["a drag that returns to where it began", [360, 300], 300, 260, null],
  ])("stores %s", (_name, moves, upX, shown, kept) => {
    const { divider, railWidth } = renderDivider();
    fireEvent.pointerDown(divider, { pointerId: 7, isPrimary: true, button: 0, clientX: 300 });
    expect(capture.set).toHaveBeenCalledWith(7);
    for (const clientX of moves) fireEvent.pointerMove(divider, { pointerId: 7, clientX });
    fireEvent.pointerUp(divider, { pointerId: 7, button: 0, clientX: upX });
    expectShown(divider, railWidth, shown);
    expect(stored()).toBe(kept);
    expect(capture.release).toHaveBeenCalledWith(7);
  });

  it("shows a drag while it runs without storing it", () => {
    const { divider, railWidth } = renderDivider();
    fireEvent.pointerDown(divider, { pointerId: 1, isPrimary: true, button: 0, clientX: 300 });
    fireEvent.pointerMove(divider, { pointerId: 1, clientX: 340 });
    expectShown(divider, railWidth, 300);
    expect(stored()).toBeNull();
  });

  it.each([
    ["a secondary button", { pointerId: 1, isPrimary: true, button: 2 }],
    ["a pointer that is not primary", { pointerId: 2, isPrimary: false, button: 0 }],
  ])("ignores a press of %s", (_name, press) => {
    const { divider, railWidth } = renderDivider();
    fireEvent.pointerDown(divider, { ...press, clientX: 300 });
    fireEvent.pointerMove(divider, { pointerId: press.pointerId, clientX: 380 });
    fireEvent.pointerUp(divider, { pointerId: press.pointerId, clientX: 380 });
    expectShown(divider, railWidth, 260);
    expect(stored()).toBeNull();
    expect(capture.set).not.toHaveBeenCalled();
  });

  it("follows only the pointer that started the drag", () => {
    const { divider, railWidth } = renderDivider();
    fireEvent.pointerDown(divider, { pointerId: 1, isPrimary: true, button: 0, clientX: 300 });
    fireEvent.pointerDown(divider, { pointerId: 2, isPrimary: true, button: 0, clientX: 500 });
    fireEvent.pointerMove(divider, { pointerId: 2, clientX: 600 });
    fireEvent.pointerUp(divider, { pointerId: 2, clientX: 600 });
    expectShown(divider, railWidth, 260);
    expect(stored()).toBeNull();
    fireEvent.pointerUp(divider, { pointerId: 1, clientX: 320 });
    expectShown(divider, railWidth, 280);
    expect(stored()).toBe("280");
  });

  it.each(["lostPointerCapture", "pointerCancel"] as const)("ends a drag without storing on %s", (end) => {
    const { divider, railWidth } = renderDivider();
    fireEvent.pointerDown(divider, { pointerId: 4, isPrimary: true, button: 0, clientX: 300 });
    fireEvent.pointerMove(divider, { pointerId: 4, clientX: 360 });
    fireEvent[end](divider, { pointerId: 4 });
    expectShown(divider, railWidth, 260);
    fireEvent.pointerUp(divider, { pointerId: 4, clientX: 360 });
    expectShown(divider, railWidth, 260);
    expect(stored()).toBeNull();
  });

  it("works for the page's life when the storage refuses to keep the width", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    const { divider, railWidth } = renderDivider();
    fireEvent.keyDown(divider, { key: "ArrowRight" });
    expectShown(divider, railWidth, 270);
  });

  it("starts from the default when the storage cannot be read", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    const { divider, railWidth } = renderDivider();
    expectShown(divider, railWidth, 260);
  });
});
