// A document whose visibility the test sets. `installVisibility()` makes each test of its file start with
// the window shown.
import { act } from "@testing-library/react";
import { beforeEach } from "vitest";

let visibility: DocumentVisibilityState = "visible";

export function installVisibility(): void {
  beforeEach(() => {
    visibility = "visible";
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => visibility });
  });
}

// Sets the visibility and tells the page, as the engine does when the window is shown or hidden.
export function setVisibility(next: DocumentVisibilityState): void {
  visibility = next;
  act(() => void document.dispatchEvent(new Event("visibilitychange")));
}
