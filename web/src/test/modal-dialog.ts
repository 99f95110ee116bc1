// jsdom has the dialog element but none of its modal behaviour. This stand-in keeps what the page relies on:
// showModal and close toggle `open` (showModal on an open dialog throws, as in the engine), close fires
// "close", and `pressEscape` fires the cancellable "cancel" that the engine sends for the Escape key.
// Call it once per test file; each file has a document of its own.
import { fireEvent } from "@testing-library/react";

export function installModalDialogs(): void {
  Object.defineProperties(HTMLDialogElement.prototype, {
    showModal: {
      configurable: true,
      value(this: HTMLDialogElement) {
        if (this.open) throw new DOMException("already open", "InvalidStateError");
        this.setAttribute("open", "");
      },
    },
    close: {
      configurable: true,
      value(this: HTMLDialogElement) {
        if (!this.open) return;
        this.removeAttribute("open");
        this.dispatchEvent(new Event("close"));
      },
    },
  });
}

export function pressEscape(dialog: Element): void {
  fireEvent(dialog, new Event("cancel", { cancelable: true }));
}
