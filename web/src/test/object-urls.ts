// jsdom has no object URLs. This stand-in hands out numbered "blob:" texts and keeps which are still live, so a
// test sees leaks and double revokes. Install it before each test; each test file has globals of its own.
// Only tests import this file.
export interface ObjectUrls {
  // In the order they were made.
  readonly created: string[];
  readonly live: Set<string>;
  readonly blobs: Map<string, Blob>;
}

export function installObjectUrls(): ObjectUrls {
  const urls: ObjectUrls = { created: [], live: new Set(), blobs: new Map() };
  URL.createObjectURL = (blob: Blob | MediaSource) => {
    const url = `blob:fake/${urls.created.length + 1}`;
    urls.created.push(url);
    urls.live.add(url);
    if (blob instanceof Blob) urls.blobs.set(url, blob);
    return url;
  };
  URL.revokeObjectURL = (url: string) => {
    if (!urls.live.delete(url)) throw new Error(`revoked an URL that is not live: ${url}`);
  };
  return urls;
}
