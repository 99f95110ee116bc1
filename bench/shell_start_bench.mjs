// The host against a bare Chromium showing the same page, both headless, in one run:
//   - cold start, from spawning the process to the page's DOMContentLoaded and to the sign-in form painted
//     (the first animation frame after the form's element exists), fresh profile each round;
//   - a bridge call's round trip (restore_session with nothing stored) against a bare Runtime.evaluate;
//   - the proportional memory (PSS) of each process tree with the sign-in form shown, median of the rounds.
// Prints the figures and their ratios; asserts nothing.
//
//   node --experimental-websocket bench/shell_start_bench.mjs HOST PAGE_DIR [ROUNDS]
//
// HOST must be a test build: the figures are read over its test-only DevTools port. Nothing leaves the
// machine: the bare browser resolves no name but the address its page is served from, 127.0.0.1, where the
// bench's server also answers its bridge calls as the host does with nothing stored. It draws the page at the
// app's window size. Neither host round imports a test authority (no certutil): the start is the product's
// path but for the test build's DevTools port.

import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

const [hostPath, pageDir, roundsText = "5"] = process.argv.slice(2);
if (!hostPath || !pageDir) {
  console.error("usage: node --experimental-websocket shell_start_bench.mjs HOST PAGE_DIR [ROUNDS]");
  process.exit(2);
}
const ROUNDS = Number(roundsText);
const CALLS = 300;
// The page's own start is over by then; the browser's spare processes are up.
const PSS_SETTLE_MS = 1000;
const CHROMIUM = existsSync("/usr/lib/chromium/chromium") ? "/usr/lib/chromium/chromium" : "chromium";
const APP_URL = "http://korvel.localhost/";
// The main window's size in the app's configuration: the bare browser draws the page as large, so that its
// GPU process keeps as many tiles. Its window's own frame takes some of its size, which a first round finds.
const WINDOW_SIZE = [1152, 748];
const frame = [0, 0];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// A minimal DevTools client over the browser's WebSocket, so that no extra domain (Network above all) is
// switched on that would slow the host's interception down.
class Cdp {
  static async connect(url) {
    const ws = new WebSocket(url);
    await new Promise((resolve, reject) => {
      ws.onopen = resolve;
      ws.onerror = () => reject(new Error(`no DevTools connection at ${url}`));
    });
    return new Cdp(ws);
  }
  constructor(ws) {
    this.ws = ws;
    this.next = 1;
    this.waiting = new Map();
    ws.onmessage = (m) => {
      const msg = JSON.parse(m.data);
      const w = msg.id && this.waiting.get(msg.id);
      if (!w) return;
      this.waiting.delete(msg.id);
      if (msg.error) w.reject(new Error(msg.error.message));
      else w.resolve(msg.result);
    };
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
  async evaluate(sessionId, expression) {
    const r = await this.send(
      "Runtime.evaluate",
      { expression, returnByValue: true, awaitPromise: true },
      sessionId,
    );
    return r.result?.value;
  }
  close() {
    this.ws.close();
  }
}

async function devtoolsUrl(profile, child, ms = 30_000) {
  const file = path.join(profile, "DevToolsActivePort");
  const deadline = Date.now() + ms;
  while (Date.now() < deadline) {
    if (existsSync(file)) {
      const [port, browserPath] = readFileSync(file, "utf8").split("\n");
      if (port && browserPath) return `ws://127.0.0.1:${port}${browserPath}`;
    }
    if (child.exitCode !== null) throw new Error(`${child.spawnfile} ended before opening its DevTools port`);
    await sleep(5);
  }
  throw new Error(`no DevTools port in ${profile}`);
}

// The wall-clock time of the first animation frame once the sign-in form exists, which is when it is painted;
// 0 while it does not exist yet. Both pages show the form after their first bridge call (restore_session)
// has been answered with no session. Polled, so late by up to one poll on both sides alike.
const FORM_PAINTED = `document.querySelector("form.auth")
  ? new Promise((painted) => requestAnimationFrame(() => painted(performance.timeOrigin + performance.now())))
  : 0`;

// Attaches to the page whose URL starts with `prefix` once its DOMContentLoaded has passed; returns the
// session and the event's wall-clock time.
async function loadedPage(cdp, prefix, ms = 30_000) {
  const deadline = Date.now() + ms;
  while (Date.now() < deadline) {
    const { targetInfos } = await cdp.send("Target.getTargets");
    const page = targetInfos.find((t) => t.type === "page" && t.url.startsWith(prefix));
    if (page) {
      const { sessionId } = await cdp.send("Target.attachToTarget", {
        targetId: page.targetId,
        flatten: true,
      });
      for (;;) {
        // While the document is being replaced there is no context to evaluate in yet.
        const dcl = await cdp
          .evaluate(sessionId, "performance.timing.domContentLoadedEventEnd")
          .catch(() => 0);
        if (dcl > 0) return { sessionId, dclEpochMs: dcl };
        if (Date.now() > deadline) break;
        await sleep(5);
      }
    }
    await sleep(5);
  }
  throw new Error(`no loaded page at ${prefix}`);
}

async function formPainted(cdp, sessionId, ms = 30_000) {
  const deadline = Date.now() + ms;
  while (Date.now() < deadline) {
    const at = await cdp.evaluate(sessionId, FORM_PAINTED);
    if (at > 0) return at;
    await sleep(5);
  }
  throw new Error("the sign-in form was never painted");
}

function descendants(root) {
  const parent = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      parent.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {
      // gone meanwhile
    }
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++) {
    for (const [pid, ppid] of parent) if (ppid === tree[i]) tree.push(pid);
  }
  return tree;
}

function pssMiB(root) {
  let kib = 0;
  for (const pid of descendants(root)) {
    try {
      const m = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").match(/^Pss:\s+(\d+) kB/m);
      if (m) kib += Number(m[1]);
    } catch {
      // gone meanwhile
    }
  }
  return kib / 1024;
}

async function ended(child, ms) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const timer = setTimeout(() => child.kill("SIGKILL"), ms);
  await new Promise((resolve) => child.once("exit", resolve));
  clearTimeout(timer);
}

// The bare page's bridge calls reach the bench's server, which answers them as the host does with nothing
// stored: no session to restore, every other call refused. So the bare page shows the sign-in form after the
// same round trip as the host's, instead of waiting on a name that never resolves.
const BARE_BRIDGE_HOST = "ipc.localhost";
const BRIDGE_ANSWERS = { restore_session: "null" };

function bridgeAnswer(req, res, url) {
  const cors = {
    "Access-Control-Allow-Origin": req.headers.origin ?? "*",
    "Access-Control-Allow-Headers": "Content-Type",
    "Access-Control-Allow-Methods": "POST",
  };
  req.resume();
  if (req.method === "OPTIONS") {
    res.writeHead(204, cors);
    res.end();
    return;
  }
  const answer = BRIDGE_ANSWERS[decodeURIComponent(url.pathname.slice(1))];
  if (answer === undefined) {
    res.writeHead(400, { ...cors, "Content-Type": "text/plain" });
    res.end("not allowed");
    return;
  }
  res.writeHead(200, { ...cors, "Content-Type": "application/json" });
  res.end(answer);
}

function serve(dir) {
  const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".css": "text/css",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".woff2": "font/woff2",
    ".wasm": "application/wasm",
    ".json": "application/json",
  };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    if (req.headers.host === BARE_BRIDGE_HOST) {
      bridgeAnswer(req, res, url);
      return;
    }
    let file = path.join(dir, path.normalize(decodeURIComponent(url.pathname)));
    if (!file.startsWith(dir) || !existsSync(file) || file === dir || file.endsWith("/")) {
      file = path.join(dir, "index.html");
    }
    res.writeHead(200, {
      "Content-Type": types[path.extname(file)] ?? "application/octet-stream",
    });
    res.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The page-side loop of `CALLS` sequential calls of `command`; its median in milliseconds. By the path the
// page's bridge takes for a JSON call (the shim's call where the host gives one), or always as a request.
function callLoop(command, asRequest = false) {
  return `(async () => {
    const times = [];
    const shim = ${asRequest ? "undefined" : "window.__korvelHost?.call"};
    for (let i = 0; i < ${CALLS}; i++) {
      const t = performance.now();
      const r = shim ? await shim("${command}", "{}")
          : await fetch("http://ipc.localhost/${command}",
                        {method: "POST", headers: {"Content-Type": "application/json"}, body: "{}"});
      await r.text();
      times.push(performance.now() - t);
    }
    times.sort((a, b) => a - b);
    return times[${CALLS >> 1}];
  })()`;
}

async function hostRound(measureMore) {
  const data = mkdtempSync(path.join(os.tmpdir(), "korvel-bench-host-"));
  const env = {
    PATH: process.env.PATH,
    HOME: process.env.HOME ?? data,
    KORVEL_TEST_HEADLESS: "1",
    KORVEL_TEST_DEVTOOLS_PORT: "1",
    KORVEL_TEST_DATA_DIR: data,
    // The discard port on loopback: the page asks for nothing that needs the server, and nothing may leave.
    KORVEL_TEST_CHAT_URL: "https://127.0.0.1:9/v1",
  };
  const start = Date.now();
  const child = spawn(hostPath, [], { env, stdio: "ignore" });
  const cdp = await Cdp.connect(await devtoolsUrl(path.join(data, "webview"), child));
  const { sessionId, dclEpochMs } = await loadedPage(cdp, APP_URL);
  const paintEpochMs = await formPainted(cdp, sessionId);
  const out = { startMs: dclEpochMs - start, formMs: paintEpochMs - start };
  out.viewport = await cdp.evaluate(sessionId, "`${innerWidth}x${innerHeight}`");
  await sleep(PSS_SETTLE_MS);
  out.pssMiB = pssMiB(child.pid);
  if (measureMore) {
    // restore_session runs a command task; a granted command without a handler is answered by the shell
    // alone, which tells the bridge's own share from the command's.
    out.callMs = await cdp.evaluate(sessionId, callLoop("restore_session"));
    out.shellOnlyMs = await cdp.evaluate(sessionId, callLoop("list_audio_outputs"));
    out.requestMs = await cdp.evaluate(sessionId, callLoop("restore_session", true));
    const evals = [];
    for (let i = 0; i < CALLS; i++) {
      const t = performance.now();
      await cdp.send("Runtime.evaluate", { expression: "1", returnByValue: true }, sessionId);
      evals.push(performance.now() - t);
    }
    out.evaluateMs = median(evals);
  }
  await cdp
    .evaluate(
      sessionId,
      `fetch("http://ipc.localhost/" + encodeURIComponent("plugin:window|close"),
             {method: "POST", headers: {"Content-Type": "application/json"}, body: '{"label":"main"}'}); 1`,
    )
    .catch(() => {});
  cdp.close();
  await ended(child, 10_000);
  rmSync(data, { recursive: true, force: true, maxRetries: 5 });
  return out;
}

async function bareRound(pageUrl, port) {
  const profile = mkdtempSync(path.join(os.tmpdir(), "korvel-bench-bare-"));
  const args = [
    "--headless",
    `--user-data-dir=${profile}`,
    "--remote-debugging-port=0",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    // The page's own server is an address literal, which the rule would map to nothing too: without the
    // exception the bare browser measures its error page. Its bridge goes to the same server.
    `--host-resolver-rules=MAP ${BARE_BRIDGE_HOST} 127.0.0.1:${port} , MAP * ~NOTFOUND , EXCLUDE 127.0.0.1`,
    `--window-size=${WINDOW_SIZE[0] + frame[0]},${WINDOW_SIZE[1] + frame[1]}`,
    `--app=${pageUrl}`,
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const start = Date.now();
  const child = spawn(CHROMIUM, args, { stdio: "ignore" });
  const cdp = await Cdp.connect(await devtoolsUrl(profile, child));
  const { sessionId, dclEpochMs } = await loadedPage(cdp, pageUrl);
  const paintEpochMs = await formPainted(cdp, sessionId);
  const out = { startMs: dclEpochMs - start, formMs: paintEpochMs - start };
  out.viewport = await cdp.evaluate(sessionId, "`${innerWidth}x${innerHeight}`");
  await sleep(PSS_SETTLE_MS);
  out.pssMiB = pssMiB(child.pid);
  await cdp.send("Browser.close").catch(() => {});
  cdp.close();
  await ended(child, 10_000);
  rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  return out;
}

const server = await serve(path.resolve(pageDir));
const pageUrl = `http://127.0.0.1:${server.address().port}/`;
{
  const [width, height] = (await bareRound(pageUrl, server.address().port)).viewport.split("x").map(Number);
  frame[0] = WINDOW_SIZE[0] - width;
  frame[1] = WINDOW_SIZE[1] - height;
}
const host = [];
const bare = [];
// Alternating, so that a warming disk cache or a busy moment favours neither.
for (let i = 0; i < ROUNDS; i++) {
  bare.push(await bareRound(pageUrl, server.address().port));
  host.push(await hostRound(i === ROUNDS - 1));
}
server.close();

const hostStart = median(host.map((r) => r.startMs));
const bareStart = median(bare.map((r) => r.startMs));
const hostForm = median(host.map((r) => r.formMs));
const bareForm = median(bare.map((r) => r.formMs));
const hostPss = median(host.map((r) => r.pssMiB));
const barePss = median(bare.map((r) => r.pssMiB));
const viewports = [...new Set([...host, ...bare].map((r) => r.viewport))];
const last = host[host.length - 1];
console.log(
  `shell: the host (headless) against a bare Chromium --app of the same page, ${ROUNDS} rounds, viewport ` +
    viewports.join(" and ") +
    (viewports.length > 1 ? " (unlike: the figures compare different pages)" : ""),
);
console.log(
  `  cold start to DOMContentLoaded   host ${hostStart.toFixed(0)} ms   bare ${bareStart.toFixed(0)} ms` +
    `   ratio ${(hostStart / bareStart).toFixed(2)} (aim <= 1.1)`,
);
console.log(
  `  cold start to the form painted   host ${hostForm.toFixed(0)} ms   bare ${bareForm.toFixed(0)} ms` +
    `   ratio ${(hostForm / bareForm).toFixed(2)} (aim <= 1.1)`,
);
console.log(
  `  round trip median                bridge call ${last.callMs.toFixed(3)} ms   Runtime.evaluate ` +
    `${last.evaluateMs.toFixed(3)} ms   ratio ${(last.callMs / last.evaluateMs).toFixed(2)} (aim <= 1.5)`,
);
console.log(
  `                                   of which the shell alone (a refused call) ${last.shellOnlyMs.toFixed(3)} ms`,
);
console.log(
  `                                   the same call as a request (the raw bodies' path) ${last.requestMs.toFixed(3)} ms`,
);
console.log(
  `  PSS of the process tree, median  host ${hostPss.toFixed(1)} MiB   bare ${barePss.toFixed(1)} MiB   ` +
    `ratio ${(hostPss / barePss).toFixed(2)} (aim <= 1.1)`,
);
