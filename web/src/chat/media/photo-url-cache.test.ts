import { beforeEach, describe, expect, it, vi } from "vitest";

import { installFakeBridge } from "../../test/fake-bridge";
import { installObjectUrls, type ObjectUrls } from "../../test/object-urls";
import { lev } from "../../test/people";
import { PhotoUrlCache, photoCacheLimits, type PhotoLoader } from "./photo-url-cache";

// A loader whose answers the test gives out one by one, by id.
function heldLoader() {
  const pending = new Map<
    number,
    { resolve: (bytes: ArrayBuffer) => void; reject: (code: string) => void }
  >();
  const load: PhotoLoader = (id) =>
    new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject });
    });
  return {
    load,
    answer: (id: number, size = 10) => pending.get(id)!.resolve(new ArrayBuffer(size)),
    pending,
  };
}

const instantLoader =
  (size: (id: number) => number = () => 100): PhotoLoader =>
  (id) =>
    Promise.resolve(new ArrayBuffer(size(id)));

let urls: ObjectUrls;
beforeEach(() => {
  urls = installObjectUrls();
});

describe("PhotoUrlCache", () => {
  it("asks the host for the peer's message and makes a URL of the photo's type", async () => {
    const bridge = installFakeBridge();
    bridge.answer("chat_media", new Uint8Array([1, 2, 3]).buffer);
    const cache = new PhotoUrlCache(lev.id);

    const url = await cache.acquire(7, "image/png");

    expect(bridge.callsOf("chat_media")).toEqual([{ peer: lev.id, id: 7 }]);
    expect(urls.live).toEqual(new Set([url]));
    expect(urls.blobs.get(url)?.type).toBe("image/png");
    expect(urls.blobs.get(url)?.size).toBe(3);
    expect(cache.bytes).toBe(3);
    // A second view of the same photo reuses it.
    expect(await cache.acquire(7, "image/png")).toBe(url);
    expect(bridge.callsOf("chat_media")).toHaveLength(1);
  });

  it("over the entry limit drops only the oldest released photos", async () => {
    const cache = new PhotoUrlCache(lev.id, instantLoader());
    const evicted: number[] = [];
    const shown = new Map<number, string>();
    for (let id = 1; id <= photoCacheLimits.entries; id++)
      shown.set(id, await cache.acquire(id, "image/png"));
    // Photos 1 to 10 scroll away, then 3 comes back into view.
    for (let id = 1; id <= 10; id++) cache.release(id, () => evicted.push(id));
    expect(await cache.acquire(3, "image/png")).toBe(shown.get(3));

    for (let id = 81; id <= 83; id++) await cache.acquire(id, "image/png");

    expect(evicted).toEqual([1, 2, 4]);
    expect(cache.size).toBe(photoCacheLimits.entries);
    expect(urls.live.has(shown.get(3)!)).toBe(true);
    expect([1, 2, 4].some((id) => urls.live.has(shown.get(id)!))).toBe(false);
    expect(cache.bytes).toBe(photoCacheLimits.entries * 100);
  });

  it("keeps photos in use above both limits and lets them go once released", async () => {
    const big = photoCacheLimits.bytes / 2;
    const cache = new PhotoUrlCache(
      lev.id,
      instantLoader(() => big),
    );
    for (let id = 1; id <= 3; id++) await cache.acquire(id, "image/jpeg");
    expect(cache.bytes).toBe(3 * big);
    expect(urls.live.size).toBe(3);

    const evict = vi.fn();
    cache.release(2, evict);

    expect(evict).toHaveBeenCalledOnce();
    expect(cache.bytes).toBe(2 * big);
    expect(cache.size).toBe(2);
    expect(urls.live.size).toBe(2);
  });

  it("never drops a photo still loading, even when released", async () => {
    const loader = heldLoader();
    const cache = new PhotoUrlCache(lev.id, loader.load);
    const bigLoad = cache.acquire(1, "image/png");
    const evictBig = vi.fn();
    cache.release(1, evictBig);
    for (let id = 2; id <= photoCacheLimits.entries + 1; id++) {
      const ready = cache.acquire(id, "image/png");
      loader.answer(id);
      await ready;
    }
    expect(evictBig).not.toHaveBeenCalled();
    expect(cache.size).toBe(photoCacheLimits.entries + 1);

    // Once loaded, the released photo is the oldest one that may go.
    loader.answer(1, 5);
    expect(await bigLoad).toMatch(/^blob:/);
    expect(evictBig).toHaveBeenCalledOnce();
    expect(cache.size).toBe(photoCacheLimits.entries);
  });

  it("makes no URL and records nothing for a photo cleared while its bytes were on the way", async () => {
    const loader = heldLoader();
    const cache = new PhotoUrlCache(lev.id, loader.load);
    const ready = cache.acquire(1, "image/png");
    cache.clear();
    loader.answer(1, 500);

    expect(await ready).toBe("");
    expect(urls.created).toEqual([]);
    expect(cache.bytes).toBe(0);
    expect(cache.size).toBe(0);
  });

  it("revokes every URL on clear", async () => {
    const cache = new PhotoUrlCache(lev.id, instantLoader());
    for (let id = 1; id <= 3; id++) await cache.acquire(id, "image/png");
    cache.clear();
    expect(urls.live.size).toBe(0);
    expect(cache.bytes).toBe(0);
  });

  it("forgets a failed photo and passes its code on, so the next try asks again", async () => {
    const bridge = installFakeBridge();
    bridge.fail("chat_media", "chat_unavailable");
    const cache = new PhotoUrlCache(lev.id);

    await expect(cache.acquire(4, "image/png")).rejects.toBe("chat_unavailable");
    expect(cache.size).toBe(0);

    bridge.answer("chat_media", new ArrayBuffer(8));
    expect(await cache.acquire(4, "image/png")).toMatch(/^blob:/);
    expect(bridge.callsOf("chat_media")).toHaveLength(2);
  });

  it("keeps a newer entry when an older load of the same photo fails late", async () => {
    const loader = heldLoader();
    const cache = new PhotoUrlCache(lev.id, loader.load);
    const first = cache.acquire(1, "image/png");
    const firstReject = loader.pending.get(1)!.reject;
    cache.clear();
    const second = cache.acquire(1, "image/png");
    firstReject("offline");
    await expect(first).rejects.toBe("offline");

    loader.answer(1);
    expect(await second).toMatch(/^blob:/);
    expect(cache.size).toBe(1);
  });
});
