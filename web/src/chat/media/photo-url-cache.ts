import { chatMedia } from "../chat-api";

// What a conversation keeps of the photos it has shown, so that scrolling back needs no new request.
export const photoCacheLimits = {
  bytes: 64 * 1024 * 1024,
  entries: 80,
} as const;

interface Entry {
  // Bytes of the loaded picture; 0 while it is on the way.
  size: number;
  ready: Promise<string>;
  url?: string;
  // Set while no view shows the photo: it may go, and the view is told through this.
  evict?: () => void;
}

export type PhotoLoader = (id: number) => Promise<ArrayBuffer>;

// One conversation's photo object URLs, in the order of last use (oldest first). Only photos that no view
// uses and that have loaded are ever dropped, so a picture on screen keeps its URL above the limits.
export class PhotoUrlCache {
  readonly #load: PhotoLoader;
  readonly #entries = new Map<number, Entry>();
  #bytes = 0;

  constructor(peer: string, load?: PhotoLoader) {
    this.#load = load ?? ((id) => chatMedia({ peer, id }));
  }

  // The photo's URL; the empty text when the cache let go of the photo while its bytes were on the way.
  acquire(id: number, type: string): Promise<string> {
    const held = this.#entries.get(id);
    if (held) {
      held.evict = undefined;
      this.#entries.delete(id);
      this.#entries.set(id, held);
      return held.ready;
    }
    const entry: Entry = { size: 0, ready: Promise.resolve("") };
    entry.ready = this.#load(id).then(
      (bytes) => {
        // An entry that was cleared, removed or replaced meanwhile gets no URL at all: nobody would revoke it.
        if (this.#entries.get(id) !== entry) return "";
        entry.url = URL.createObjectURL(new Blob([bytes], { type }));
        entry.size = bytes.byteLength;
        this.#bytes += entry.size;
        this.#trim();
        return entry.url;
      },
      (failure: unknown) => {
        if (this.#entries.get(id) === entry) this.#entries.delete(id);
        throw failure;
      },
    );
    this.#entries.set(id, entry);
    return entry.ready;
  }

  // The view no longer shows the photo; `evict` is called if the cache drops it later.
  release(id: number, evict: () => void): void {
    const entry = this.#entries.get(id);
    if (!entry) return;
    entry.evict = evict;
    this.#trim();
  }

  clear(): void {
    for (const entry of this.#entries.values()) if (entry.url) URL.revokeObjectURL(entry.url);
    this.#entries.clear();
    this.#bytes = 0;
  }

  get bytes(): number {
    return this.#bytes;
  }

  get size(): number {
    return this.#entries.size;
  }

  #trim(): void {
    for (const [id, entry] of this.#entries) {
      if (this.#bytes <= photoCacheLimits.bytes && this.#entries.size <= photoCacheLimits.entries) return;
      if (!entry.evict || !entry.url) continue;
      this.#entries.delete(id);
      this.#bytes -= entry.size;
      URL.revokeObjectURL(entry.url);
      entry.evict();
    }
  }
}
