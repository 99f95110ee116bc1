// Two small DevTools clients for the media benchmark, with one interface: `send(method, params, session)`,
// `on(method, handler)` and `evaluate(session, expression)`.
//   - `PortClient`: over a test build's DevTools port (a WebSocket), to drive the host's page with nothing
//     but Runtime calls, so that no domain of the driver's (Network above all) copies the bodies;
//   - `PipeClient`: over --remote-debugging-pipe, on two named pipes: the same kind of kernel pipe the host
//     makes for its browser, which a child's ordinary stdio (a socket pair) is not. Messages are read as
//     bytes, and a paused request's lossy text copy of its body is cut out before parsing, as the host does.

import { spawn } from "node:child_process";
import { execFileSync } from "node:child_process";
import { closeSync, constants, openSync } from "node:fs";
import net from "node:net";
import path from "node:path";

class Client {
  constructor() {
    this.next = 1;
    this.waiting = new Map();
    this.handlers = new Map();
  }

  send(method, params = {}, sessionId) {
    const id = this.next++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.write(JSON.stringify(message));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject, method }));
  }

  // For a message whose text the caller wrote itself (a large body, spliced in without a JSON copy);
  // `onWritten` runs once the whole message is in the pipe.
  sendText(method, paramsText, onWritten) {
    const id = this.next++;
    this.write(`{"id":${id},"method":${JSON.stringify(method)},"params":${paramsText}}`, onWritten);
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject, method }));
  }

  on(method, handler) {
    this.handlers.set(method, handler);
  }

  async evaluate(sessionId, expression) {
    const r = await this.send(
      "Runtime.evaluate",
      { expression, returnByValue: true, awaitPromise: true },
      sessionId,
    );
    if (r.exceptionDetails)
      throw new Error(`in the page: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result?.value;
  }

  dispatch(msg) {
    if (msg.id !== undefined) {
      const w = this.waiting.get(msg.id);
      if (!w) return;
      this.waiting.delete(msg.id);
      if (msg.error) w.reject(new Error(`${w.method}: ${msg.error.message}`));
      else w.resolve(msg.result);
      return;
    }
    this.handlers.get(msg.method)?.(msg.params, msg.sessionId);
  }
}

export class PortClient extends Client {
  static async connect(url) {
    const ws = new WebSocket(url);
    await new Promise((resolve, reject) => {
      ws.onopen = resolve;
      ws.onerror = () => reject(new Error(`no DevTools connection at ${url}`));
    });
    return new PortClient(ws);
  }

  constructor(ws) {
    super();
    this.ws = ws;
    ws.onmessage = (m) => this.dispatch(JSON.parse(m.data));
  }

  write(text, onWritten) {
    this.ws.send(text);
    onWritten?.();
  }

  close() {
    this.ws.close();
  }
}

const KEY = Buffer.from('"postData":"');
const FOLLOWER = Buffer.from(',"hasPostData":true');
const QUOTE = 0x22;
const BACKSLASH = 0x5c;
// Below this a message is not worth a scan for the lossy copy (the host's own threshold).
const LARGE_MESSAGE = 64 * 1024;

// The message without the value of its request's "postData", when the browser's own key is there.
function withoutLossyPostData(message) {
  for (let at = message.indexOf(KEY); at >= 0; at = message.indexOf(KEY, at + 1)) {
    const start = at + KEY.length;
    let end = -1;
    for (let i = start; ;) {
      const quote = message.indexOf(QUOTE, i);
      if (quote < 0) return message;
      let slashes = 0;
      while (quote - slashes > start && message[quote - slashes - 1] === BACKSLASH) slashes++;
      if (slashes % 2 === 0) {
        end = quote;
        break;
      }
      i = quote + 1;
    }
    if (message.subarray(end + 1, end + 1 + FOLLOWER.length).equals(FOLLOWER)) {
      return Buffer.concat([message.subarray(0, start), message.subarray(end)]);
    }
  }
  return message;
}

export class PipeClient extends Client {
  // Starts `browser` with `args` (which must hold --remote-debugging-pipe) and `env`.
  static start(browser, args, env, dir) {
    const toBrowser = path.join(dir, "to-browser");
    const fromBrowser = path.join(dir, "from-browser");
    execFileSync("mkfifo", ["-m", "600", toBrowser, fromBrowser]);
    // Opened for reading and writing first, so that no open waits for its other end.
    const childIn = openSync(toBrowser, constants.O_RDWR);
    const childOut = openSync(fromBrowser, constants.O_RDWR);
    const ours = {
      write: openSync(toBrowser, constants.O_WRONLY | constants.O_NONBLOCK),
      read: openSync(fromBrowser, constants.O_RDONLY | constants.O_NONBLOCK),
    };
    const child = spawn(browser, args, { env, stdio: ["ignore", "ignore", "ignore", childIn, childOut] });
    closeSync(childIn);
    closeSync(childOut);
    return new PipeClient(child, ours);
  }

  constructor(child, fds) {
    super();
    this.child = child;
    this.reader = new net.Socket({ fd: fds.read, readable: true, writable: false });
    this.writer = new net.Socket({ fd: fds.write, readable: false, writable: true });
    this.writer.on("error", () => {});
    this.reader.on("error", () => {});
    let parts = [];
    this.reader.on("data", (chunk) => {
      let from = 0;
      for (let end = chunk.indexOf(0); end >= 0; end = chunk.indexOf(0, from)) {
        parts.push(chunk.subarray(from, end));
        let message = parts.length === 1 ? parts[0] : Buffer.concat(parts);
        parts = [];
        if (message.length >= LARGE_MESSAGE) message = withoutLossyPostData(message);
        this.dispatch(JSON.parse(message.toString("utf8")));
        from = end + 1;
      }
      if (from < chunk.length) parts.push(chunk.subarray(from));
    });
  }

  write(text, onWritten) {
    this.writer.write(text);
    this.writer.write("\0", onWritten);
  }

  async close() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      const ended = new Promise((resolve) => this.child.once("exit", resolve));
      this.send("Browser.close").catch(() => {});
      const timer = setTimeout(() => this.child.kill("SIGKILL"), 5000);
      await ended;
      clearTimeout(timer);
    }
    this.reader.destroy();
    this.writer.destroy();
  }
}
