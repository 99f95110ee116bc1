// The real host, as a test build runs it: headless, with a fresh data folder, against the fake server, with
// a DevTools port that Playwright connects to beside the host's own pipe.

import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

import { binaries } from "./binaries.mjs";
import { Child, baseEnvironment, sleep } from "./processes.mjs";

export const APP_URL = "http://korvel.localhost/";

export function scratchDir(prefix) {
  return mkdtempSync(path.join(os.tmpdir(), `korvel-e2e-${prefix}-`));
}

// The browser's helper processes may still write into the profile for a moment after the host has gone.
export async function removeDir(dir) {
  const deadline = Date.now() + 15_000;
  for (;;) {
    try {
      rmSync(dir, { recursive: true, force: true });
      return;
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await sleep(200);
    }
  }
}

// The environment of a host against `server` in `dataDir`; `extra` adds or (with undefined) removes variables.
export function hostEnvironment({ server, dataDir, extra = {} }) {
  const env = {
    ...baseEnvironment(),
    KORVEL_TEST_HEADLESS: "1",
    KORVEL_TEST_DEVTOOLS_PORT: "1",
    KORVEL_TEST_DATA_DIR: dataDir,
    KORVEL_TEST_BROWSER_LOG: path.join(dataDir, "browser.log"),
  };
  if (server) {
    env.KORVEL_TEST_CHAT_URL = server.url;
    env.KORVEL_TEST_CA_FILE = server.caFile;
    // The page connects to the server's media server itself, as a call would, with what a call on the
    // loopback needs of the browser.
    if (server.mediaUrl) {
      env.KORVEL_TEST_MEDIA_URL = server.mediaUrl;
      env.KORVEL_TEST_CALLS = "1";
    }
  }
  for (const [name, value] of Object.entries(extra)) {
    if (value === undefined) delete env[name];
    else env[name] = value;
  }
  return env;
}

export function spawnHost(env) {
  return new Child("korvel-zari", binaries().host, [], env);
}

function portFile(dataDir) {
  return path.join(dataDir, "webview", "DevToolsActivePort");
}

async function devtoolsPort(dataDir, child, ms) {
  const file = portFile(dataDir);
  const deadline = Date.now() + ms;
  for (;;) {
    if (existsSync(file)) {
      const port = Number(readFileSync(file, "utf8").split("\n")[0]);
      if (port > 0) return port;
    }
    if (child.done) throw new Error(`the host ended before it opened its DevTools port:\n${child.output}`);
    if (Date.now() > deadline) throw new Error(`no DevTools port after ${ms} ms:\n${child.output}`);
    await sleep(25);
  }
}

async function appPage(browser, ms) {
  const deadline = Date.now() + ms;
  for (;;) {
    for (const context of browser.contexts()) {
      const page = context.pages().find((p) => p.url().startsWith(APP_URL));
      if (page) return page;
    }
    if (Date.now() > deadline) throw new Error("the app page did not appear");
    await sleep(25);
  }
}

export class Host {
  // Starts the host and connects to its page once the page has loaded.
  static async start({ server, dataDir, extra } = {}) {
    // A browser that ran on this profile before left its port behind; only the new one's may be read.
    rmSync(portFile(dataDir), { force: true });
    const child = spawnHost(hostEnvironment({ server, dataDir, extra }));
    try {
      const port = await devtoolsPort(dataDir, child, 30_000);
      const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
      const page = await appPage(browser, 20_000);
      await page.waitForLoadState("load");
      return new Host(child, browser, page, dataDir);
    } catch (error) {
      await child.stop();
      throw error;
    }
  }

  constructor(child, browser, page, dataDir) {
    this.child = child;
    this.browser = browser;
    this.page = page;
    this.dataDir = dataDir;
  }

  // One page-to-host call as the page's bridge makes it: {status, type, text}.
  call(key, args = {}) {
    return this.page.evaluate(
      async ({ key, body }) => {
        const r = await fetch("http://ipc.localhost/" + encodeURIComponent(key), {
          method: "POST",
          headers: { "Content-Type": "application/json" },
          body,
        });
        return { status: r.status, type: r.headers.get("Content-Type"), text: await r.text() };
      },
      { key, body: typeof args === "string" ? args : JSON.stringify(args) },
    );
  }

  // The call's result as JSON, or a thrown Error whose message is the failure text.
  async invoke(key, args = {}) {
    const answer = await this.call(key, args);
    if (answer.status === 200) return JSON.parse(answer.text);
    throw new Error(answer.text);
  }

  // Sets the outer size of the page's window through the browser, as a user dragging its edge would; the
  // page sees a resize. Headless, the outer size is the page's own.
  async resizeWindow(width, height) {
    const cdp = await this.browser.newBrowserCDPSession();
    try {
      const { targetInfos } = await cdp.send("Target.getTargets");
      const target = targetInfos.find((info) => info.type === "page" && info.url.startsWith(APP_URL));
      if (!target) throw new Error("no page target to resize");
      const { windowId } = await cdp.send("Browser.getWindowForTarget", { targetId: target.targetId });
      await cdp.send("Browser.setWindowBounds", { windowId, bounds: { windowState: "normal" } });
      await cdp.send("Browser.setWindowBounds", { windowId, bounds: { width, height } });
    } finally {
      await cdp.detach().catch(() => {});
    }
    await this.page.waitForFunction(
      ({ width, height }) => window.innerWidth === width && window.innerHeight === height,
      { width, height },
    );
  }

  // Closes the window as the page's close button does and waits for the process to end.
  async close() {
    await this.call("plugin:window|close", { label: "main" }).catch(() => {});
    const exit = await this.child.waitForExit(15_000);
    await this.browser.close().catch(() => {});
    return exit;
  }

  // For the test's cleanup: ends whatever is left, never throws. The window is closed first, so that the host
  // waits for its browser to end; a signal would leave the browser to notice the lost pipe on its own.
  async dispose() {
    if (!this.child.done) {
      await this.call("plugin:window|close", { label: "main" }).catch(() => {});
      await this.child.waitForExit(10_000).catch(() => {});
    }
    await this.browser.close().catch(() => {});
    if (!this.child.done) await this.child.stop();
  }

  browserLog() {
    const file = path.join(this.dataDir, "browser.log");
    return existsSync(file) ? readFileSync(file, "utf8").slice(-4000) : "";
  }
}
