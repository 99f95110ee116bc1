// The window bar of the frameless window, on the sign-in screen and the home: its buttons, its drag region,
// and the window operations they ask of the host, each answered without a refusal. Headless, the browser
// still keeps a window state, so maximizing and restoring show in the middle button.

import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { test } from "node:test";

import { withServer } from "./harness/fixture.mjs";
import { sleep } from "./harness/processes.mjs";
import { ipcCalls, quiet, settledCalls, violations, watchPage } from "./harness/page_watch.mjs";
import { person, railButton, register, waitForHome, waitForSignIn } from "./harness/ui.mjs";

// The processes `pid` has started and not yet reaped, from every thread's list.
function children(pid) {
  try {
    return readdirSync(`/proc/${pid}/task`).flatMap((tid) =>
      readFileSync(`/proc/${pid}/task/${tid}/children`, "utf8").split(" ").filter(Boolean),
    );
  } catch {
    return [];
  }
}

async function waitForNoChildren(pid, ms = 10_000) {
  const deadline = Date.now() + ms;
  while (children(pid).length > 0) {
    if (Date.now() > deadline) throw new Error(`${pid} still has children ${children(pid)}`);
    await sleep(10);
  }
}

const isWindowCall = (command) => command.startsWith("plugin:window|");

const buttonNames = (bar) =>
  bar
    .getByRole("button")
    .evaluateAll((buttons) => buttons.map((b) => [b.getAttribute("aria-label"), b.title]));

// The middle button's name once the window state has settled after a change.
async function waitForMiddle(bar, name) {
  await bar.getByRole("button", { name, exact: true }).waitFor();
}

// The click ends the page: Playwright may find its target gone before the click's own bookkeeping is done,
// which is the expected outcome here, not a failure.
async function clickToClose(button) {
  try {
    await button.click({ noWaitAfter: true });
  } catch (error) {
    if (!/closed|Target/i.test(String(error))) throw error;
  }
}

test("the window bar's buttons and drag region ask the host for the window operations", async (t) => {
  await withServer(t, async ({ server, startHost }) => {
    const host = await watchPage(await startHost());
    const page = host.page;
    await waitForSignIn(page);
    const bar = page.locator("header.window-bar.windows");
    const drag = bar.locator(".window-drag");
    assert.equal((await drag.innerText()).replace(/\s+/g, " ").trim().toLowerCase(), "korvel zari");
    assert.deepEqual(await buttonNames(bar), [
      ["Свернуть", "Свернуть"],
      ["Развернуть", "Развернуть"],
      ["Закрыть окно", "Закрыть окно"],
    ]);

    // Maximize and restore by the middle button, then by a double click on the drag region.
    await bar.getByRole("button", { name: "Развернуть", exact: true }).click();
    await waitForMiddle(bar, "Восстановить размер");
    await bar.getByRole("button", { name: "Восстановить размер", exact: true }).click();
    await waitForMiddle(bar, "Развернуть");
    await drag.dblclick();
    await waitForMiddle(bar, "Восстановить размер");
    await drag.dblclick();
    await waitForMiddle(bar, "Развернуть");
    await drag.click();

    // The same bar stands over the home.
    const user = person("zari_frame");
    await register(page, user, server.invites[0]);
    await waitForHome(page, user);
    assert.equal(await bar.count(), 1);
    await bar.getByRole("button", { name: "Свернуть", exact: true }).click();
    await settledCalls(page, (c) => c === "plugin:window|minimize");

    const calls = await ipcCalls(page, isWindowCall);
    const asked = new Set(calls.map((c) => c.command.slice("plugin:window|".length)));
    for (const operation of [
      "is_maximized",
      "toggle_maximize",
      "internal_toggle_maximize",
      "start_dragging",
      "minimize",
    ]) {
      assert.ok(asked.has(operation), `${operation} was never asked: ${JSON.stringify(calls)}`);
    }
    await settledCalls(page, isWindowCall, { count: calls.length });
    const refused = (await ipcCalls(page, isWindowCall)).filter((c) => c.status !== 200);
    assert.deepEqual(refused, [], "a window operation was refused");
    assert.deepEqual(await violations(page), []);

    // The close button ends the program.
    await clickToClose(bar.getByRole("button", { name: "Закрыть окно", exact: true }));
    assert.deepEqual(await host.child.waitForExit(15_000), { code: 0, signal: null });
  });
});

// The answer of a request comes back while the host is ending, after its window and browser have gone: the
// host must neither wait for the answer for ever nor touch what the window left behind.
test("closing the window while a server request runs ends the program with 0", async (t) => {
  await withServer(t, async ({ server, startHost }) => {
    const host = await watchPage(await startHost());
    const page = host.page;
    const user = person("zari_leaving");
    await register(page, user, server.invites[0]);
    await waitForHome(page, user);

    // The friends section asks for the roster on the way in; the server keeps that answer back.
    await quiet(page);
    await server.hold("GET", "/friends");
    await railButton(page, "Друзья").click();
    await server.waitForHeld("GET", "/friends");
    const browserGone = new Promise((resolve) => host.browser.once("disconnected", resolve));
    await clickToClose(
      page.locator("header.window-bar").getByRole("button", { name: "Закрыть окно", exact: true }),
    );
    await browserGone;
    // Once its browser is reaped the host has left its window behind and only waits for what is in flight.
    await waitForNoChildren(host.child.pid);
    await server.release("GET", "/friends");
    const exit = await host.child.waitForExit(15_000);
    assert.deepEqual(exit, { code: 0, signal: null }, host.child.output);
    assert.equal(host.child.output.includes("Sanitizer"), false, host.child.output);
  });
});
