import { afterEach, describe, expect, it } from "vitest";

import { installFakeClipboard, removeClipboard } from "../test/fake-clipboard";
import { copyPromisedText } from "./copy-promised-text";

afterEach(removeClipboard);

function later() {
  let resolve!: (text: string) => void;
  let reject!: (code: string) => void;
  const promise = new Promise<string>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

describe("copyPromisedText with clipboard items", () => {
  it("starts the write before the text is known and copies it once it comes", async () => {
    const clipboard = installFakeClipboard();
    const text = later();
    const copied = copyPromisedText(text.promise);
    expect(clipboard.write).toHaveBeenCalledTimes(1);
    text.resolve("code-1");
    expect(await copied).toBe(true);
    expect(clipboard.text).toBe("code-1");
    expect(clipboard.writeText).not.toHaveBeenCalled();
  });

  it("copies nothing and reports false for a text that fails, without an unhandled rejection", async () => {
    const clipboard = installFakeClipboard();
    const text = later();
    const copied = copyPromisedText(text.promise);
    text.reject("cancelled");
    expect(await copied).toBe(false);
    expect(clipboard.text).toBeUndefined();
  });

  it("reports false when the clipboard refuses", async () => {
    const clipboard = installFakeClipboard();
    clipboard.refuse = true;
    expect(await copyPromisedText(Promise.resolve("code-1"))).toBe(false);
  });

  it("leaves no unhandled rejection when the clipboard refuses before the text fails", async () => {
    const clipboard = installFakeClipboard();
    clipboard.refuse = true;
    const text = later();
    const copied = copyPromisedText(text.promise);
    expect(await copied).toBe(false);
    text.reject("cancelled");
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
});

describe("copyPromisedText with plain text writes only", () => {
  it("waits for the text and writes it", async () => {
    const clipboard = installFakeClipboard({ items: false });
    const text = later();
    const copied = copyPromisedText(text.promise);
    expect(clipboard.writeText).not.toHaveBeenCalled();
    text.resolve("code-2");
    expect(await copied).toBe(true);
    expect(clipboard.text).toBe("code-2");
  });

  it("writes nothing for a text that fails", async () => {
    const clipboard = installFakeClipboard({ items: false });
    expect(await copyPromisedText(Promise.reject("offline"))).toBe(false);
    expect(clipboard.writeText).not.toHaveBeenCalled();
  });

  it("reports false without any clipboard", async () => {
    removeClipboard();
    expect(await copyPromisedText(Promise.resolve("code-3"))).toBe(false);
  });
});
