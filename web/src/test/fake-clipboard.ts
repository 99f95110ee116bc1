// A scripted clipboard for vitest: plain text writes and clipboard-item writes whose entries may be promises,
// as the engine takes them. `text` is what the clipboard holds; `refuse` makes every write fail.
import { vi } from "vitest";

export interface FakeClipboard {
  text: string | undefined;
  refuse: boolean;
  readonly write: ReturnType<typeof vi.fn>;
  readonly writeText: ReturnType<typeof vi.fn>;
}

class FakeClipboardItem {
  constructor(readonly entries: Record<string, Blob | string | Promise<Blob | string>>) {}
}

export function installFakeClipboard(options: { items?: boolean } = {}): FakeClipboard {
  const clipboard: FakeClipboard = {
    text: undefined,
    refuse: false,
    write: vi.fn(async (items: FakeClipboardItem[]) => {
      if (clipboard.refuse) throw new DOMException("refused", "NotAllowedError");
      const entry = await items[0]!.entries["text/plain"]!;
      clipboard.text = typeof entry === "string" ? entry : await entry.text();
    }),
    writeText: vi.fn(async (text: string) => {
      if (clipboard.refuse) throw new DOMException("refused", "NotAllowedError");
      clipboard.text = text;
    }),
  };
  const { write, writeText } = clipboard;
  Object.defineProperty(navigator, "clipboard", {
    configurable: true,
    value: options.items === false ? { writeText } : { write, writeText },
  });
  if (options.items === false) vi.stubGlobal("ClipboardItem", undefined);
  else vi.stubGlobal("ClipboardItem", FakeClipboardItem);
  return clipboard;
}

export function removeClipboard(): void {
  Object.defineProperty(navigator, "clipboard", { configurable: true, value: undefined });
}
