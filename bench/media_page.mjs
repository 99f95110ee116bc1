// What the media benchmark runs inside a page, the host's and the bare browser's alike: it builds the bytes,
// makes the calls exactly as the page's bridge does (a POST to the IPC origin, raw bytes or JSON) and times
// each from the call to its answer read whole, with the page's own clock.

// Installed as `window.__media` by evaluating `pageScript()` in the page.
function install() {
  const IPC = "http://ipc.localhost/";
  // Media files look random; the same seed gives the same bytes in every page.
  const bytes = (size, seed) => {
    const out = new Uint8Array(size);
    let x = seed >>> 0 || 2463534242;
    for (let i = 0; i < size; i++) {
      x ^= x << 13;
      x ^= x >>> 17;
      x ^= x << 5;
      out[i] = x & 255;
    }
    return out;
  };
  const frame = (header, file) => {
    const head = new TextEncoder().encode(JSON.stringify(header));
    const body = new Uint8Array(4 + head.length + file.length);
    new DataView(body.buffer).setUint32(0, head.length);
    body.set(head, 4);
    body.set(file, 4 + head.length);
    return body;
  };
  const same = (a, b) => {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  };
  const base64 = (data) =>
    new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(String(reader.result).slice(String(reader.result).indexOf(",") + 1));
      reader.onerror = () => reject(reader.error);
      reader.readAsDataURL(new Blob([data]));
    });
  const kept = new Map();

  window.__media = {
    // Keeps `size` bytes of `seed` under `name` for the calls below.
    make(name, size, seed) {
      kept.set(name, bytes(size, seed));
      return kept.get(name).length;
    },
    // Sends the kept file through chat_send_file as the chat's framed branch does: {ms, status, text}.
    async upload(name, peer) {
      const body = frame(
        {
          client_id: crypto.randomUUID(),
          body: "",
          reply_to: null,
          name: `${name}.mp4`,
          video_type: "video/mp4",
        },
        kept.get(name),
      );
      const t = performance.now();
      const r = await fetch(IPC + "chat_send_file", {
        method: "POST",
        headers: { "x-chat-peer": peer, "Content-Type": "application/octet-stream" },
        body,
      });
      const text = await r.text();
      return { ms: performance.now() - t, status: r.status, text };
    },
    // Sends the kept file inline through chat_send, as a photo goes: the message's JSON text.
    async sendPhoto(name, peer) {
      const input = {
        client_id: crypto.randomUUID(),
        body: "",
        media: { name: `${name}.png`, mime: "image/png", data: await base64(kept.get(name)) },
      };
      const r = await fetch(IPC + "chat_send", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ peer, input }),
      });
      return { status: r.status, text: await r.text() };
    },
    // chat_media of one message, its bytes read whole as the bridge reads them: {ms, status, size, same}, where
    // `same` compares them with the kept file `name` (outside the timing).
    async media(args, name) {
      const t = performance.now();
      const r = await fetch(IPC + "chat_media", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify(args),
      });
      const got = new Uint8Array(await r.arrayBuffer());
      const end = performance.now();
      const at = (ms) => performance.timeOrigin + ms;
      const ms = end - t;
      return {
        ms,
        start: at(t),
        end: at(end),
        status: r.status,
        size: got.length,
        same: same(got, kept.get(name)),
      };
    },
    // A file input for the page's own reading of a file on disk; the benchmark sets its file over DevTools.
    fileInput() {
      const input = document.createElement("input");
      input.type = "file";
      input.style.display = "none";
      document.body.append(input);
      return input;
    },
    // The chosen file read whole, as the page reads a file the user picked: {ms, size, same}.
    async readChosen(input, name) {
      const t = performance.now();
      const got = new Uint8Array(await input.files[0].arrayBuffer());
      const ms = performance.now() - t;
      return { ms, size: got.length, same: same(got, kept.get(name)) };
    },
  };
  return true;
}

export function pageScript() {
  return `(${install.toString()})()`;
}
