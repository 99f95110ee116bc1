import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import * as bridge from "./host-bridge";
import type { KorvelHost } from "./host-bridge";

interface Sent {
  url: string;
  method: string;
  headers: Record<string, string>;
  body: string | Uint8Array;
}

type Answer = Response | (() => Response | Promise<Response>);

// Records every request and answers them in turn from a queue.
function fakeFetch(...answers: Answer[]) {
  const sent: Sent[] = [];
  const fetch = vi.fn(async (url: string, init: RequestInit) => {
    const headers = Object.fromEntries(
      Object.entries(init.headers as Record<string, string>).map(([k, v]) => [k.toLowerCase(), v]),
    );
    const body = typeof init.body === "string" ? init.body : new Uint8Array(init.body as ArrayBufferLike);
    sent.push({ url, method: init.method ?? "GET", headers, body });
    const answer = answers.shift();
    if (!answer) throw new TypeError("no answer queued");
    return typeof answer === "function" ? answer() : answer;
  });
  vi.stubGlobal("fetch", fetch);
  return sent;
}

const json = (body: string, contentType = "application/json") =>
  new Response(body, { status: 200, headers: { "Content-Type": contentType } });
const refusal = (text: string) =>
  new Response(text, { status: 400, headers: { "Content-Type": "text/plain; charset=utf-8" } });

class FakeHost implements KorvelHost {
  readonly handlers = new Map<string, Set<(payload: unknown) => void>>();
  constructor(readonly frameless = true) {}
  deliver(event: string, payload: unknown) {
    for (const handler of this.handlers.get(event) ?? []) handler(payload);
  }
  on(event: string, handler: (payload: unknown) => void) {
    if (!this.handlers.has(event)) this.handlers.set(event, new Set());
    this.handlers.get(event)!.add(handler);
  }
  off(event: string, handler: (payload: unknown) => void) {
    this.handlers.get(event)?.delete(handler);
  }
  count(event: string) {
    return this.handlers.get(event)?.size ?? 0;
  }
}

// The transport is the same for every command, so these tests also send names and arguments the command list
// does not know.
const invokeAny = bridge.invoke as unknown as (command: string, args?: object) => Promise<unknown>;

afterEach(() => {
  delete window.__korvelHost;
});

describe("requests", () => {
  it.each([
    ["restore_session", undefined, "http://ipc.localhost/restore_session", "{}"],
    [
      "login",
      { input: { nickname: "ива", password: "p" }, remember: true },
      "http://ipc.localhost/login",
      '{"input":{"nickname":"ива","password":"p"},"remember":true}',
    ],
    ["plugin:event|listen", { event: "x" }, "http://ipc.localhost/plugin%3Aevent%7Clisten", '{"event":"x"}'],
  ])("invoke %s posts its arguments as JSON", async (command, args, url, body) => {
    const sent = fakeFetch(json("null"));
    await invokeAny(command, args);
    expect(sent).toEqual([{ url, method: "POST", headers: { "content-type": "application/json" }, body }]);
  });

  it("invokeRaw posts the bytes unchanged with the command's own headers", async () => {
    const sent = fakeFetch(json('{"id":5}'));
    const bytes = new Uint8Array([0, 255, 10, 13, 0x7b]);
    const peer = "0b6f2d2e-8c1f-4a57-9a57-3a5b8d2c9e11";
    await expect(bridge.invokeRaw("chat_send_file", bytes, { "x-chat-peer": peer })).resolves.toEqual({
      id: 5,
    });
    expect(sent).toEqual([
      {
        url: "http://ipc.localhost/chat_send_file",
        method: "POST",
        headers: { "content-type": "application/octet-stream", "x-chat-peer": peer },
        body: bytes,
      },
    ]);
  });

  it("invokeRaw keeps the raw content type even when the caller names another", async () => {
    const sent = fakeFetch(json("null"));
    await bridge.invokeRaw("chat_send_file", new Uint8Array([1]), { "content-type": "application/json" });
    expect(sent[0]!.headers).toEqual({ "content-type": "application/octet-stream" });
  });

  it.each([
    [bridge.isMaximized, "is_maximized"],
    [bridge.minimize, "minimize"],
    [bridge.toggleMaximize, "toggle_maximize"],
    [bridge.close, "close"],
    [bridge.startDragging, "start_dragging"],
    [bridge.internalToggleMaximize, "internal_toggle_maximize"],
  ])("%o calls plugin:window|%s for the main window", async (operation, name) => {
    const sent = fakeFetch(json("null"));
    await operation();
    expect(sent[0]!.url).toBe(`http://ipc.localhost/plugin%3Awindow%7C${name}`);
    expect(sent[0]!.body).toBe('{"label":"main"}');
  });

  it("fails an argument object that JSON cannot write without sending anything", async () => {
    const sent = fakeFetch();
    await expect(invokeAny("rooms", { input: 1n })).rejects.toBe("internal");
    expect(sent).toEqual([]);
  });
});

describe("answers", () => {
  it.each([
    ["a record", json('{"id":"u1","nickname":"ива"}'), { id: "u1", nickname: "ива" }],
    ["null", json("null"), null],
    ["a string", json('"K7Q2"'), "K7Q2"],
    ["a boolean", json("true"), true],
    ["JSON with a charset", json("[1,2]", "application/json; charset=utf-8"), [1, 2]],
  ])("resolves with %s", async (_name, answer, value) => {
    fakeFetch(answer);
    await expect(invokeAny("any")).resolves.toEqual(value);
  });

  it("resolves raw bytes as an ArrayBuffer, byte for byte", async () => {
    const bytes = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0, 0xff]);
    fakeFetch(new Response(bytes, { status: 200, headers: { "Content-Type": "application/octet-stream" } }));
    const result = (await invokeAny("chat_media", { peer: "p", id: 3 })) as ArrayBuffer;
    expect(result).toBeInstanceOf(ArrayBuffer);
    expect(new Uint8Array(result)).toEqual(bytes);
  });

  it.each([
    ["an error code", refusal("offline"), "offline"],
    [
      "the shell's refusal",
      refusal("Command get_rooms not allowed by ACL"),
      "Command get_rooms not allowed by ACL",
    ],
    [
      "an argument text in UTF-8",
      refusal("invalid args `peer` for command `chat_history`: UUID parsing failed: «x»"),
      "invalid args `peer` for command `chat_history`: UUID parsing failed: «x»",
    ],
    ["an empty refusal", refusal(""), "internal"],
    ["another status", new Response("oops", { status: 500 }), "internal"],
    ["a broken JSON body", json('{"id":'), "internal"],
    ["an unknown content type", json("<html>", "text/html"), "internal"],
    ["a failed transport", () => Promise.reject(new TypeError("Failed to fetch")), "internal"],
  ])("rejects with %s as a string", async (_name, answer, failure) => {
    fakeFetch(answer);
    await expect(invokeAny("any")).rejects.toBe(failure);
  });
});

describe("events", () => {
  let host: FakeHost;
  beforeEach(() => {
    host = new FakeHost();
    window.__korvelHost = host;
  });

  it("delivers events from the moment the host grants the listener until unlisten", async () => {
    const got: unknown[] = [];
    // The host may deliver as soon as it has granted, before the page has its answer.
    const sent = fakeFetch(() => {
      host.deliver("session-not-saved", "early");
      return json("7");
    }, json("null"));
    const unlisten = await bridge.listen("session-not-saved", (payload) => got.push(payload));
    host.deliver("session-not-saved", null);
    host.deliver("other", 1);
    expect(got).toEqual(["early", null]);
    expect(sent[0]!.body).toBe('{"event":"session-not-saved"}');

    unlisten();
    unlisten();
    host.deliver("session-not-saved", "late");
    expect(got).toEqual(["early", null]);
    expect(host.count("session-not-saved")).toBe(0);
    await vi.waitFor(() => expect(sent).toHaveLength(2));
    expect(sent[1]!.url).toBe("http://ipc.localhost/plugin%3Aevent%7Cunlisten");
    expect(sent[1]!.body).toBe('{"event":"session-not-saved","eventId":7}');
  });

  it("keeps two listeners of one event apart", async () => {
    fakeFetch(json("1"), json("2"), json("null"));
    const a: unknown[] = [];
    const b: unknown[] = [];
    const stopA = await bridge.listen("session-not-saved", (p) => a.push(p));
    await bridge.listen("session-not-saved", (p) => b.push(p));
    stopA();
    host.deliver("session-not-saved", 1);
    expect([a, b]).toEqual([[], [1]]);
  });

  it("a refused listen rejects with the refusal and leaves no handler behind", async () => {
    fakeFetch(refusal("Command plugin:event|listen not allowed by ACL"));
    await expect(bridge.listen("session-not-saved", () => {})).rejects.toBe(
      "Command plugin:event|listen not allowed by ACL",
    );
    expect(host.count("session-not-saved")).toBe(0);
  });

  it("an unlisten the host refuses still stops delivery", async () => {
    fakeFetch(json("4"), refusal("offline"));
    const got: unknown[] = [];
    const unlisten = await bridge.listen("session-not-saved", (p) => got.push(p));
    unlisten();
    host.deliver("session-not-saved", 1);
    expect(got).toEqual([]);
  });
});

describe("outside the host", () => {
  it("listen rejects without sending, and the page is not frameless", async () => {
    const sent = fakeFetch();
    await expect(bridge.listen("session-not-saved", () => {})).rejects.toBe("internal");
    expect(sent).toEqual([]);
    expect(bridge.hasHost()).toBe(false);
    expect(bridge.isFrameless()).toBe(false);
  });

  it.each([true, false])("inside the host frameless follows the shim (%s)", (frameless) => {
    window.__korvelHost = new FakeHost(frameless);
    expect(bridge.hasHost()).toBe(true);
    expect(bridge.isFrameless()).toBe(frameless);
  });
});
