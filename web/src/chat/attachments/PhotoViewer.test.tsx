import { fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";

import { installModalDialogs } from "../../test/modal-dialog";
import { PhotoViewer } from "./PhotoViewer";

beforeEach(() => {
  installModalDialogs();
});

function open() {
  const close = vi.fn();
  const outside = vi.fn();
  render(
    <div onKeyDown={outside}>
      <PhotoViewer url="blob:fake/1" name="закат.jpg" size={{ width: 1200, height: 800 }} close={close} />
    </div>,
  );
  const dialog = screen.getByRole("dialog", { name: "Просмотр фотографии закат.jpg" });
  return { close, outside, dialog };
}

const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;
const stepShown = () => button("Вписать в окно").textContent;
const canvas = () => document.querySelector<HTMLButtonElement>(".photo-canvas")!;

describe("PhotoViewer", () => {
  it("opens modally over the page with the photo's name and size", () => {
    const { dialog } = open();
    expect(dialog.parentElement).toBe(document.body);
    expect(dialog.hasAttribute("open")).toBe(true);
    expect(dialog.querySelector(".photo-size")?.textContent).toBe("1200 × 800");
    expect(stepShown()).toBe("1×");
    expect(button("Уменьшить").disabled).toBe(true);
    expect(canvas().getAttribute("aria-label")).toBe("Двойной масштаб");
  });

  it("steps through the zooms from the keyboard, keeping its keys to itself", () => {
    const { dialog, outside, close } = open();
    const seen: string[] = [];
    for (const key of ["+", "+", "=", "+"]) {
      fireEvent.keyDown(dialog, { key });
      seen.push(stepShown() ?? "");
    }
    expect(seen).toEqual(["1,5×", "2×", "3×", "4×"]);
    expect(button("Увеличить").disabled).toBe(true);
    expect(canvas().hasAttribute("data-zoomed")).toBe(true);

    fireEvent.keyDown(dialog, { key: "+" });
    expect(stepShown()).toBe("4×");
    fireEvent.keyDown(dialog, { key: "-" });
    expect(stepShown()).toBe("3×");
    // With a modifier the key belongs to the engine or the system.
    fireEvent.keyDown(dialog, { key: "0", ctrlKey: true });
    expect(stepShown()).toBe("3×");
    fireEvent.keyDown(dialog, { key: "0" });
    expect(stepShown()).toBe("1×");
    expect(canvas().hasAttribute("data-zoomed")).toBe(false);
    expect(close).not.toHaveBeenCalled();

    fireEvent.keyDown(dialog, { key: "Escape" });
    expect(close).toHaveBeenCalledOnce();
    expect(outside).not.toHaveBeenCalled();
  });

  it("doubles and fits on a click of the canvas, and closes on the stage around it", () => {
    const { close } = open();
    fireEvent.click(canvas());
    expect(stepShown()).toBe("2×");
    expect(canvas().getAttribute("aria-label")).toBe("Вписать фотографию");
    fireEvent.click(canvas());
    expect(stepShown()).toBe("1×");
    expect(close).not.toHaveBeenCalled();

    fireEvent.click(document.querySelector(".photo-stage")!);
    fireEvent.click(button("Закрыть"));
    expect(close).toHaveBeenCalledTimes(2);
  });

  it("pans a zoomed photo by dragging, and the drag's release is no click", () => {
    open();
    fireEvent.click(button("Увеличить"));
    const stage = document.querySelector<HTMLElement>(".photo-stage")!;
    stage.scrollBy = vi.fn();
    canvas().setPointerCapture = vi.fn();
    fireEvent.pointerDown(canvas(), {
      pointerId: 1,
      pointerType: "mouse",
      button: 0,
      clientX: 100,
      clientY: 100,
    });
    fireEvent.pointerMove(canvas(), { pointerId: 1, pointerType: "mouse", clientX: 80, clientY: 130 });
    fireEvent.pointerUp(canvas(), { pointerId: 1, pointerType: "mouse", clientX: 80, clientY: 130 });
    fireEvent.click(canvas());

    expect(canvas().setPointerCapture).toHaveBeenCalledWith(1);
    expect(stage.scrollBy).toHaveBeenCalledWith(20, -30);
    expect(stepShown()).toBe("1,5×");
  });
});
