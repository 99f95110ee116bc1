// The page as the host serves and guards it: the production policy in force while the page loads, nothing
// reaching the network but the page's connections to the chat server, navigations away and new windows
// refused, calls only from the window's top document, and what the page is granted at start.

import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";

import { withServer } from "./harness/fixture.mjs";
import { APP_URL, Host, removeDir, scratchDir } from "./harness/host.mjs";
import { startLoopbackListener } from "./harness/loopback_listener.mjs";
import { sleep } from "./harness/processes.mjs";

// Records every policy violation from the first script of each document on.
const RECORD_VIOLATIONS = `
  window.__violations = [];
  document.addEventListener("securitypolicyviolation", (e) =>
    window.__violations.push({ directive: e.effectiveDirective, blocked: e.blockedURI }));
`;

test("the page loads under its policy, and the policy refuses what the page does not carry", async (t) => {
  await withServer(t, async ({ startHost }) => {
    const host = await startHost();
    const page = host.page;
    await page.addInitScript(RECORD_VIOLATIONS);
    // The page loaded before the recorder existed: load it again under the recorder.
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction(() => document.getElementById("root")?.childElementCount > 0);
    assert.equal(page.url(), APP_URL);
    assert.deepEqual(
      await page.evaluate(() => window.__violations),
      [],
      "the page itself needs no exception",
    );

    const probe = await page.evaluate(async () => {
      const script = document.createElement("script");
      script.textContent = "window.__inlineRan = true";
      document.head.appendChild(script);
      // From a timer, not from the evaluation itself: DevTools lifts the eval ban while it evaluates.
      const evalRefused = await new Promise((resolve) =>
        setTimeout(() => {
          try {
            eval("1");
            resolve(false);
          } catch {
            resolve(true);
          }
        }, 0),
      );
      await new Promise((resolve) => setTimeout(resolve, 100));
      return { inlineRan: window.__inlineRan === true, evalRefused, violations: window.__violations };
    });
    assert.equal(probe.inlineRan, false);
    assert.equal(probe.evalRefused, true);
    const directives = probe.violations.map((v) => v.directive);
    assert.ok(directives.includes("script-src-elem"), JSON.stringify(probe.violations));
    assert.ok(directives.includes("script-src"), JSON.stringify(probe.violations));
  });
});

test("nothing the page asks for reaches a loopback listener", async (t) => {
  const listener = await startLoopbackListener();
  try {
    await withServer(t, async ({ startHost }) => {
      const host = await startHost();
      const target = `127.0.0.1:${listener.port}`;
      const outcome = await host.page.evaluate(async (target) => {
        const attempt = async (url, init) => {
          try {
            await fetch(url, init);
            return "loaded";
          } catch {
            return "refused";
          }
        };
        const image = (url) =>
          new Promise((resolve) => {
            const img = new Image();
            img.onload = () => resolve("loaded");
            img.onerror = () => resolve("refused");
            img.src = url;
            document.body.appendChild(img);
          });
        // Its result only says whether it was queued; the listener's count is what tells.
        navigator.sendBeacon(`http://${target}/beacon`, "x");
        return {
          http: await attempt(`http://${target}/probe`),
          https: await attempt(`https://${target}/probe`),
          noCors: await attempt(`http://${target}/probe`, { mode: "no-cors" }),
          image: await image(`http://${target}/probe.png`),
        };
      }, target);
      assert.deepEqual(outcome, { http: "refused", https: "refused", noCors: "refused", image: "refused" });
      await sleep(500);
      assert.equal(listener.connections(), 0);
    });
  } finally {
    await listener.close();
  }
});

test("navigations away from the app and new windows are refused; the page keeps its state", async (t) => {
  const listener = await startLoopbackListener();
  try {
    await withServer(t, async ({ startHost }) => {
      const host = await startHost();
      const page = host.page;
      await page.evaluate(() => {
        window.__marker = 42;
      });
      const elsewhere = [
        `http://127.0.0.1:${listener.port}/`,
        "https://korvel.localhost/",
        "http://korvel.localhost:8080/",
      ];
      for (const url of elsewhere) {
        await page.evaluate((url) => {
          location.href = url;
        }, url);
        await sleep(400);
        assert.equal(page.url(), APP_URL, url);
        assert.equal(await page.evaluate(() => window.__marker), 42, `${url} replaced the page`);
      }

      const popup = await page.evaluate(async () => {
        const opened = window.open("/elsewhere", "_blank");
        for (let i = 0; i < 100 && opened && !opened.closed; i++) await new Promise((r) => setTimeout(r, 20));
        return { opened: opened !== null, closed: !opened || opened.closed };
      });
      assert.equal(popup.closed, true, "the new window was not closed");
      await sleep(200);
      const pages = host.browser.contexts().flatMap((c) => c.pages());
      assert.deepEqual(
        pages.map((p) => p.url()),
        [APP_URL],
      );
      assert.equal(await page.evaluate(() => window.__marker), 42);
      assert.equal(listener.connections(), 0);
    });
  } finally {
    await listener.close();
  }
});

test("a file of the page that is not HTML never becomes the window's document", async (t) => {
  await withServer(t, async ({ startHost }) => {
    const host = await startHost();
    const page = host.page;
    await page.evaluate(() => {
      window.__marker = 42;
    });
    const navigated = [];
    page.on("framenavigated", (frame) => navigated.push(frame.url()));

    // Served as what they are, such files would be documents of the app origin without the page's policy,
    // and their scripts would pass the permission check as the app's own page.
    for (const file of ["art/home.svg", "pcm-output.js"]) {
      await page.evaluate((url) => {
        location.href = url;
      }, APP_URL + file);
      await sleep(400);
    }
    await assert.rejects(page.goto(APP_URL + "art/home.svg"), /ERR_ABORTED/);

    assert.deepEqual(navigated, [], "the window showed another document");
    assert.equal(page.url(), APP_URL);
    assert.equal(await page.evaluate(() => window.__marker), 42);
    // As a picture the same file loads.
    const image = await page.evaluate(
      (url) =>
        new Promise((resolve) => {
          const img = new Image();
          img.onload = () => resolve("loaded");
          img.onerror = () => resolve("refused");
          img.src = url;
        }),
      APP_URL + "art/home.svg",
    );
    assert.equal(image, "loaded");
  });
});

test("only the window's top document calls the host, not a frame or a worker of it", async (t) => {
  await withServer(t, async ({ startHost }) => {
    const host = await startHost();
    const page = host.page;
    // The page's policy refuses a worker from a blob: URL; lifted here, so that what refuses the worker's
    // call is the host's own check.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Page.setBypassCSP", { enabled: true });
    await page.reload({ waitUntil: "load" });

    const outcome = await page.evaluate(async () => {
      const source = `(async () => {
        const r = await fetch("http://ipc.localhost/plugin%3Awindow%7Cis_maximized",
          { method: "POST", headers: { "Content-Type": "application/json" }, body: '{"label":"main"}' });
        return [r.status, await r.text()];
      })`;
      const call = (0, eval)(source);
      const out = { top: await call() };

      const frame = document.createElement("iframe");
      document.body.append(frame);
      out.frame = await frame.contentWindow.eval(source)();
      frame.remove();

      const script = `(${source})().then((answer) => postMessage(answer), (e) => postMessage(String(e)));`;
      const worker = new Worker(URL.createObjectURL(new Blob([script], { type: "text/javascript" })));
      out.worker = await new Promise((resolve) => {
        worker.onmessage = (e) => resolve(e.data);
        worker.onerror = (e) => resolve(`the worker failed: ${e.message}`);
      });
      worker.terminate();
      out.topAgain = await call();
      return out;
    });
    const refused = [400, "Command plugin:window|is_maximized not allowed by ACL"];
    assert.deepEqual(outcome, {
      top: [200, "false"],
      frame: refused,
      worker: refused,
      topAgain: [200, "false"],
    });
  });
});

test("the page holds the microphone and the clipboard from the start, never the camera", async (t) => {
  await withServer(t, async ({ startHost }) => {
    const host = await startHost();
    const states = await host.page.evaluate(async () => {
      const out = {};
      for (const name of ["microphone", "clipboard-read", "clipboard-write", "camera", "display-capture"]) {
        out[name] = (await navigator.permissions.query({ name })).state;
      }
      return out;
    });
    assert.equal(states.microphone, "granted");
    assert.equal(states["clipboard-read"], "granted");
    assert.equal(states["clipboard-write"], "granted");
    // Nothing uses a camera; a screen is shared only after the user has chosen one.
    assert.notEqual(states.camera, "granted");
    assert.notEqual(states["display-capture"], "granted");
  });
});

// A host with no test server keeps the built-in chat server's host as the one host the window may connect
// to. Its name resolves nowhere in the browser (every name is mapped to nothing), and with no stored session
// the host itself sends no request, so nothing leaves the machine.
async function withBuiltInChatHost(t, body) {
  const dir = scratchDir("chat-host");
  let host;
  try {
    host = await Host.start({ dataDir: path.join(dir, "data") });
    await body(host);
  } catch (error) {
    if (host) t.diagnostic(`host output:\n${host.child.output}\nbrowser log tail:\n${host.browserLog()}`);
    throw error;
  } finally {
    if (host) await host.dispose();
    await removeDir(dir);
  }
}

// The chat server's https origin as the page's policy names it in connect-src.
function chatOriginOf(policy) {
  const connect = policy
    .split(";")
    .map((d) => d.trim().split(/\s+/))
    .find(([name]) => name === "connect-src");
  const source = connect?.find((s) => s.startsWith("https://"));
  assert.ok(source, `no https source in the policy: ${policy}`);
  return new URL(source).origin;
}

test("the chat server's host takes the page's connections but never replaces the page", async (t) => {
  await withBuiltInChatHost(t, async (host) => {
    const page = host.page;
    const response = await page.reload({ waitUntil: "load" });
    const chat = chatOriginOf(response.headers()["content-security-policy"] ?? "");
    await page.waitForFunction(() => document.getElementById("root")?.childElementCount > 0);
    await page.evaluate(() => {
      window.__marker = 42;
    });
    const navigated = [];
    page.on("framenavigated", (frame) => navigated.push(frame.url()));
    const failed = new Map();
    page.on("requestfailed", (request) => failed.set(request.url(), request.failure()?.errorText));

    await page.evaluate((url) => {
      location.href = url;
    }, `${chat}/`);
    await sleep(500);
    await page.evaluate((url) => {
      const link = document.createElement("a");
      link.id = "chat-link";
      link.href = url;
      link.textContent = "чат";
      document.body.append(link);
    }, `${chat}/invite`);
    await page.click("#chat-link");
    await sleep(500);
    // As a URL dropped on the window: a navigation that the browser itself starts.
    await assert.rejects(page.goto(`${chat}/dropped`), /ERR_ABORTED/);
    await sleep(300);

    assert.equal(page.url(), APP_URL);
    assert.equal(await page.evaluate(() => window.__marker), 42, "the page was replaced or reloaded");
    assert.deepEqual(navigated, [], "the window navigated");
    for (const url of [`${chat}/`, `${chat}/invite`]) assert.equal(failed.get(url), "net::ERR_ABORTED", url);

    // A connection goes out: it fails only where the browser's resolver finds no address for the name.
    const connection = `${chat}/v1/auth/me`;
    await page.evaluate((url) => fetch(url).catch(() => {}), connection);
    await sleep(200);
    assert.equal(failed.get(connection), "net::ERR_NAME_NOT_RESOLVED");
  });
});
