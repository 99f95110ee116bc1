// The engine's own bound for the media calls: a bare DevTools client on the browser's pipe that moves the
// same bytes with the same Fetch calls as the host's shell, and does nothing else. What it mirrors:
//   - Fetch.enable on the browser's session with the one pattern {urlPattern "*", requestStage "Request"},
//     and the page's Network domain with the host's buffers of 0 (the host needs it for its callers);
//   - an upload's body from the paused request's postDataEntries, base64-decoded, its lossy postData cut out
//     of the message before parsing;
//   - an answer as Fetch.fulfillRequest with the body base64 in the message text, and the call's headers;
//   - the preflight of a call with a request header of its own, answered with the host's headers.
// chat_send_file keeps the file part of the frame; chat_media answers with the file kept, or with the bytes
// of the file on disk named by `file` (read at every call, as a cached photo is).

import { readFileSync } from "node:fs";

import { PipeClient } from "./media_cdp.mjs";

export const APP_URL = "http://korvel.localhost/";
const APP_ORIGIN = "http://korvel.localhost";
const IPC_ORIGIN = "http://ipc.localhost";
const PAGE = "<!doctype html><meta charset=utf-8><title>bench</title><body></body>";

const CALL_HEADERS = [
  { name: "Access-Control-Allow-Origin", value: APP_ORIGIN },
  { name: "Cache-Control", value: "no-store" },
];
const PREFLIGHT_HEADERS = [
  { name: "Access-Control-Allow-Origin", value: APP_ORIGIN },
  { name: "Access-Control-Allow-Methods", value: "POST" },
  { name: "Access-Control-Allow-Headers", value: "content-type, x-chat-peer" },
  { name: "Access-Control-Max-Age", value: "600" },
];

// Wall-clock milliseconds with the fraction, the clock a page's performance.timeOrigin is on.
const now = () => performance.timeOrigin + performance.now();

function fulfilText(requestId, status, headers, body) {
  return (
    `{"requestId":${JSON.stringify(requestId)},"responseCode":${status},` +
    `"responseHeaders":${JSON.stringify(headers)},"body":"${body.toString("base64")}"}`
  );
}

function requestBody(request) {
  const parts = (request.postDataEntries ?? []).map((entry) => Buffer.from(entry.bytes ?? "", "base64"));
  return Buffer.concat(parts);
}

// The file part of a framed body.
function framedFile(body) {
  return body.subarray(4 + body.readUInt32BE(0));
}

export class BareBrowser {
  // `args` and `env`: the browser's command line and environment as the host gave them, its profile folder
  // replaced by `dir`'s.
  static async start(browser, args, env, dir) {
    const client = PipeClient.start(browser, args, env, dir);
    const bare = new BareBrowser(client);
    await bare.setUp();
    return bare;
  }

  constructor(client) {
    this.client = client;
    this.kept = Buffer.alloc(0);
    this.file = null;
    // When each chat_media call reached the client, had its bytes and had its answer in the pipe, on the
    // page's clock.
    this.marks = [];
    client.on("Fetch.requestPaused", (params) => this.paused(params));
    client.on("Target.attachedToTarget", (params) => {
      if (!params.waitingForDebugger) return;
      client.send("Runtime.runIfWaitingForDebugger", {}, params.sessionId).catch(() => {});
      client.send("Target.detachFromTarget", { sessionId: params.sessionId }).catch(() => {});
    });
  }

  async setUp() {
    const c = this.client;
    await c.send("Browser.getVersion");
    await c.send("Fetch.enable", { patterns: [{ urlPattern: "*", requestStage: "Request" }] });
    await c.send("Target.setAutoAttach", { autoAttach: true, waitForDebuggerOnStart: true, flatten: true });
    const { targetInfos } = await c.send("Target.getTargets");
    const page = targetInfos.find((t) => t.type === "page");
    if (!page) throw new Error("the bare browser opened no page");
    const { sessionId } = await c.send("Target.attachToTarget", { targetId: page.targetId, flatten: true });
    this.session = sessionId;
    await c.send("Page.enable", {}, sessionId);
    await c.send("Runtime.enable", {}, sessionId);
    await c.send(
      "Network.enable",
      { maxTotalBufferSize: 0, maxResourceBufferSize: 0, maxPostDataSize: 1 },
      sessionId,
    );
    const loaded = new Promise((resolve) => c.on("Page.loadEventFired", resolve));
    await c.send("Page.navigate", { url: APP_URL }, sessionId);
    await loaded;
  }

  evaluate(expression) {
    return this.client.evaluate(this.session, expression);
  }

  paused({ requestId, request }) {
    const c = this.client;
    const fulfil = (status, headers, body, onWritten) =>
      c
        .sendText("Fetch.fulfillRequest", fulfilText(requestId, status, headers, body), onWritten)
        .catch(() => {});
    const url = new URL(request.url);
    if (url.origin === APP_ORIGIN) {
      fulfil(200, [{ name: "Content-Type", value: "text/html" }], Buffer.from(PAGE));
      return;
    }
    if (url.origin !== IPC_ORIGIN) {
      c.send("Fetch.failRequest", { requestId, errorReason: "Aborted" }).catch(() => {});
      return;
    }
    if (request.method === "OPTIONS") {
      fulfil(204, PREFLIGHT_HEADERS, Buffer.alloc(0));
      return;
    }
    const json = [{ name: "Content-Type", value: "application/json" }, ...CALL_HEADERS];
    const bytes = [{ name: "Content-Type", value: "application/octet-stream" }, ...CALL_HEADERS];
    const command = decodeURIComponent(url.pathname.slice(1));
    if (command === "chat_send_file") {
      const body = requestBody(request);
      this.kept = framedFile(body);
      fulfil(200, json, Buffer.from(JSON.stringify({ id: 1, size: this.kept.length })));
    } else if (command === "chat_media") {
      const mark = { paused: now() };
      this.marks.push(mark);
      const answer = this.file ? readFileSync(this.file) : this.kept;
      mark.read = now();
      fulfil(200, bytes, answer, () => (mark.written = now()));
    } else {
      fulfil(
        400,
        [{ name: "Content-Type", value: "text/plain; charset=utf-8" }, ...CALL_HEADERS],
        Buffer.from("unknown"),
      );
    }
  }

  close() {
    return this.client.close();
  }
}
