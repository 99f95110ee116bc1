// What a test watches on the page from the first script of each document on: policy violations, the page
// calls to the host with their outcomes, and which screen the shell showed, in order.

import { sleep } from "./processes.mjs";

// Runs before the page's own scripts, outside its policy, in every document of the page.
const WATCH_PAGE = `
  window.__violations = [];
  document.addEventListener("securitypolicyviolation", (e) =>
    window.__violations.push({ directive: e.effectiveDirective, blocked: e.blockedURI, sample: e.sample }));

  // Every call to the host and how it ended; failures keep their text, which is the error code or shell text.
  window.__ipc = [];
  const IPC = "http://ipc.localhost/";
  const originalFetch = window.fetch.bind(window);
  window.fetch = async (input, init) => {
    const url = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
    if (!url.startsWith(IPC)) return originalFetch(input, init);
    const entry = { command: decodeURIComponent(url.slice(IPC.length)), status: null };
    window.__ipc.push(entry);
    try {
      const response = await originalFetch(input, init);
      entry.status = response.status;
      if (response.status !== 200) entry.text = await response.clone().text();
      return response;
    } catch (error) {
      entry.status = 0;
      throw error;
    }
  };

  // Small JSON calls go through the host's binding, which makes no request: a test build's shim shows them,
  // to a watch handed over or, when this script runs before the shim, left where the shim looks for it.
  const watchCall = (command) => {
    const entry = { command, status: null };
    window.__ipc.push(entry);
    return async (response) => {
      if (!response) {
        entry.status = 0;
        return;
      }
      if (response.status !== 200) entry.text = await response.text();
      entry.status = response.status;
    };
  };
  if (window.__korvelHost) window.__korvelHost.watchCalls?.(watchCall);
  else window.__korvelWatchCalls = watchCall;

  // The shell's screens as they followed each other: a form shown for a moment would be missed by a test
  // that only looks at the end.
  window.__screens = [];
  const screenNow = () => {
    if (document.querySelector("form.auth")) return "sign-in";
    if (document.querySelector(".screen.home")) return "home";
    if (document.querySelector(".panel [role=status]")) return "connecting";
    return null;
  };
  const note = () => {
    const screen = screenNow();
    if (screen && window.__screens.at(-1) !== screen) window.__screens.push(screen);
  };
  new MutationObserver(note).observe(document, { childList: true, subtree: true });
`;

// Puts the watch into the host's page and loads the page again under it: the host loaded it before
// Playwright could connect. Resolves once the page has rendered.
export async function watchPage(host) {
  await host.page.addInitScript(WATCH_PAGE);
  await host.page.reload({ waitUntil: "load" });
  await host.page.waitForFunction(() => document.getElementById("root")?.childElementCount > 0);
  return host;
}

export const violations = (page) => page.evaluate(() => window.__violations);
export const screens = (page) => page.evaluate(() => window.__screens);

// The calls whose command matches, with their outcomes once they have one.
export async function ipcCalls(page, match = () => true) {
  const calls = await page.evaluate(() => window.__ipc);
  return calls.filter((call) => match(call.command));
}

// Waits until every watched call that matches has its answer: a click does not wait for the call it starts.
export async function settledCalls(page, match, { count = 1, ms = 10_000 } = {}) {
  const deadline = Date.now() + ms;
  for (;;) {
    const calls = await ipcCalls(page, match);
    if (calls.length >= count && calls.every((call) => call.status !== null)) return calls;
    if (Date.now() > deadline) {
      throw new Error(`expected ${count} settled calls, saw ${JSON.stringify(calls)}`);
    }
    await sleep(25);
  }
}

// Waits until every call the page has made so far has its answer, so that what follows (a restart, say)
// does not cut one off.
export async function quiet(page, ms = 10_000) {
  const calls = await ipcCalls(page);
  await settledCalls(page, () => true, { count: calls.length, ms });
}
