import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { keepSelectAllInFields } from "./select-all-guard";

let remove: () => void;
beforeEach(() => {
  remove = keepSelectAllInFields(document);
});
afterEach(() => {
  remove();
  document.body.replaceChildren();
});

function place(html: string): HTMLElement {
  document.body.innerHTML = html;
  return document.body.firstElementChild as HTMLElement;
}

// True when the engine's own handling of the key was kept.
function press(target: HTMLElement, init: KeyboardEventInit): boolean {
  return target.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init }));
}

const CTRL_A = { ctrlKey: true, key: "a", code: "KeyA" };

describe("keepSelectAllInFields", () => {
  it.each([
    ["a text field", "<input type=text>", true],
    ["a search field", "<input type=search>", true],
    ["a password field", "<input type=password>", true],
    ["a read-only field", "<input readonly value=code>", true],
    ["a text area", "<textarea></textarea>", true],
    ["the page itself", "<div class=selectable>@iva_k</div>", false],
    ["a button", "<button>Найти</button>", false],
    ["a checkbox", "<input type=checkbox>", false],
    ["a select", "<select><option>В сети</option></select>", false],
  ])("in %s keeps select-all: %s", (_name, html, kept) => {
    expect(press(place(html), CTRL_A)).toBe(kept);
  });

  it.each([
    ["Ctrl+Ф on a Cyrillic layout", { ctrlKey: true, key: "ф", code: "KeyA" }, false],
    ["Cmd+A", { metaKey: true, key: "a", code: "KeyA" }, false],
    ["A on another Latin layout's key", { ctrlKey: true, key: "a", code: "KeyQ" }, false],
    ["A alone", { key: "a", code: "KeyA" }, true],
    ["Ctrl+Shift+A", { ctrlKey: true, shiftKey: true, key: "A", code: "KeyA" }, true],
    ["Ctrl+C", { ctrlKey: true, key: "c", code: "KeyC" }, true],
  ])("outside the fields, %s is kept: %s", (_name, init, kept) => {
    expect(press(place("<p>Друзья</p>"), init)).toBe(kept);
  });

  it("stops guarding once removed", () => {
    remove();
    expect(press(place("<p>Друзья</p>"), CTRL_A)).toBe(true);
  });
});
