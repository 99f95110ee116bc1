// Debian's Chromium through playwright-core, with fake devices: the tone WAV as the microphone and a fake
// screen; loopback candidates allowed; the test page over https on loopback.

import { execFileSync } from "node:child_process";
import { createServer } from "node:https";
import { existsSync, readFileSync } from "node:fs";
import { extname, join, normalize } from "node:path";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const { chromium } = require("playwright-core");

const CHROMIUM = existsSync("/usr/lib/chromium/chromium")
  ? "/usr/lib/chromium/chromium"
  : "/usr/bin/chromium";
const TYPES = { ".html": "text/html", ".js": "text/javascript" };

export function servePage(dir, certificates) {
  const server = createServer({ cert: certificates.cert, key: certificates.key }, (request, response) => {
    const path =
      normalize(new URL(request.url, "https://127.0.0.1").pathname).replace(/^\/+/, "") || "index.html";
    const file = join(dir, path);
    if (!file.startsWith(dir) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "content-type": TYPES[extname(file)] ?? "application/octet-stream" });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () =>
      resolve({
        url: `https://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((r) => server.close(r)),
      }),
    ),
  );
}

// Launched as a server so a test has the process to stop or kill; the browser object is connected to it.
export async function launchBrowser({ wav }) {
  const server = await chromium.launchServer({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      "--use-fake-ui-for-media-stream",
      "--use-fake-device-for-media-stream",
      `--use-file-for-fake-audio-capture=${wav}`,
      "--auto-select-desktop-capture-source=Entire screen",
      "--allow-loopback-in-peer-connection",
      "--autoplay-policy=no-user-gesture-required",
      "--ignore-certificate-errors",
      "--no-sandbox",
    ],
  });
  const browser = await chromium.connect(server.wsEndpoint());
  browser.server = server;
  return browser;
}

// Every process of a launched browser: the browser process and all below it.
export function browserProcesses(browser) {
  const root = browser.server.process().pid;
  const children = new Map();
  for (const line of execFileSync("ps", ["-e", "-o", "pid=,ppid="], { encoding: "utf8" }).split("\n")) {
    const [pid, ppid] = line.trim().split(/\s+/).map(Number);
    if (!pid) continue;
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(pid);
  }
  const all = [];
  const walk = (pid) => {
    all.push(pid);
    for (const child of children.get(pid) ?? []) walk(child);
  };
  walk(root);
  return all;
}

export async function openClient(browser, pageUrl) {
  const context = await browser.newContext({ ignoreHTTPSErrors: true });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.mediaReady === true);
  return { context, page, problems };
}

// Polls `probe` in the page until `accept` takes its value; the last value is in the failure message.
export async function waitInPage(
  page,
  probe,
  arg,
  accept,
  { timeout = 15_000, what = "the condition" } = {},
) {
  const deadline = Date.now() + timeout;
  let value;
  for (;;) {
    value = await page.evaluate(probe, arg);
    if (accept(value)) return value;
    if (Date.now() > deadline)
      throw new Error(`${what} did not happen in ${timeout} ms; last: ${JSON.stringify(value)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
