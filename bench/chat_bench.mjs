// One-to-one chat through real hosts (headless test builds) against the fake server, driven as the end-to-end
// tests drive them:
//   - CPU of the host's whole process tree (the host, the browser and its page) over 60 s with a chat open and
//     idle, its polls running, against the same window on the chats pane with no chat open; in % of one core.
//     A focused text field costs the browser's GPU process a repaint at each blink of its caret, whatever the
//     field, so the chat's own share is measured with no field focused; the composer's caret (it takes the
//     focus when a chat opens) and the chat search's are shown beside it;
//   - the time from a send on A (its Enter) to the message painted on B, whose conversation is open: a
//     MutationObserver in B's page sees the message's element, the next animation frame is its paint. Median
//     of 50, against the history poll period.
// Prints the figures and the aims; asserts nothing.
//
//   KORVEL_E2E_HOST=... KORVEL_E2E_FAKE_SERVER=... node bench/chat_bench.mjs [SECONDS] [SENDS]
//
// Run inside scripts/with-keyring.sh, as the end-to-end tests are (scripts/bench-chat.sh does both).

import path from "node:path";

import {
  HISTORY_MS,
  befriend,
  bubble,
  composer,
  conversation,
  openChat,
} from "../tests/e2e/harness/chat_ui.mjs";
import { withServer } from "../tests/e2e/harness/fixture.mjs";
import { sleep } from "../tests/e2e/harness/processes.mjs";
import { STEP_MS, signUp } from "../tests/e2e/harness/social_ui.mjs";
import { cpuOver, withoutPlaywright } from "./lib/process_tree.mjs";

const [secondsText = "60", sendsText = "50"] = process.argv.slice(2);
const SECONDS = Number(secondsText);
const SENDS = Number(sendsText);
const SETTLE_MS = 5_000;
const HISTORY_MESSAGES = 40;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * q))];

async function players(server, dir, startHost, nicknames) {
  const hosts = [];
  for (const [i, nickname] of nicknames.entries()) {
    hosts.push(await startHost({ dataDir: path.join(dir, `data-${i}`) }));
    hosts[i].user = await signUp(hosts[i], server.invites[i], nickname, { avatar: i + 2 });
  }
  return hosts;
}

// B's page notes when each new message's element is first painted, by its text.
function watchPaints() {
  window.__paints = new Map();
  const seen = (element) => {
    const text = element.querySelector(".msg-body")?.textContent ?? "";
    if (!text.startsWith("замер ") || window.__paints.has(text)) return;
    window.__paints.set(text, 0);
    requestAnimationFrame(() => window.__paints.set(text, Date.now()));
  };
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (!(node instanceof Element)) continue;
        if (node.matches("article.bubble")) seen(node);
        else node.querySelectorAll("article.bubble").forEach(seen);
      }
    }
  }).observe(document.querySelector("section.conversation"), { childList: true, subtree: true });
}

// A's page notes when Enter is pressed in the composer, by the text it sends.
function watchSends() {
  window.__sends = new Map();
  document.addEventListener(
    "keydown",
    (event) => {
      const field = event.target;
      if (event.key === "Enter" && !event.shiftKey && field instanceof HTMLTextAreaElement) {
        window.__sends.set(field.value, Date.now());
      }
    },
    true,
  );
}

async function sendToPaint(a, b) {
  await a.evaluate(watchSends);
  await b.evaluate(watchPaints);
  const times = [];
  for (let i = 1; i <= SENDS; i++) {
    const text = `замер ${i}`;
    await composer(a).fill(text);
    // Sends at random moments of B's poll period, so that none keeps the same phase.
    await sleep(Math.random() * HISTORY_MS);
    await composer(a).press("Enter");
    await b.waitForFunction((t) => window.__paints.get(t) > 0, text, { timeout: 4 * HISTORY_MS + STEP_MS });
    const sent = await a.evaluate((t) => window.__sends.get(t), text);
    const painted = await b.evaluate((t) => window.__paints.get(t), text);
    times.push(painted - sent);
    await a.waitForFunction(() => document.querySelector(".compose-input textarea")?.value === "", null, {
      timeout: STEP_MS,
    });
  }
  return times;
}

const figures = {};
const context = {
  diagnostic: (text) => console.error(text),
};
await withServer(context, async ({ server, dir, startHost }) => {
  const [hostA, hostB] = await players(server, dir, startHost, ["zamer_anna", "zamer_boris"]);
  await befriend(hostA, hostA.user, hostB, hostB.user);
  for (let i = 1; i <= HISTORY_MESSAGES; i++) {
    await hostB.invoke("chat_send", {
      peer: hostA.user.id,
      input: { client_id: crypto.randomUUID(), body: `Сообщение ${i}` },
    });
  }
  const a = hostA.page;
  const b = hostB.page;
  await openChat(a, "zamer_boris");
  await openChat(b, "zamer_anna");
  await bubble(b, `Сообщение ${HISTORY_MESSAGES}`).waitFor({ timeout: STEP_MS });
  figures.latency = await sendToPaint(a, b);
  await hostB.dispose();

  // The same window throughout.
  const measure = () =>
    withoutPlaywright(hostA, async () => {
      await sleep(SETTLE_MS);
      return cpuOver(hostA.child.pid, SECONDS);
    });
  const blur = () => hostA.page.evaluate(() => document.activeElement?.blur());
  await conversation(hostA.page).getByRole("button", { name: "Все чаты" }).click();
  await conversation(hostA.page).waitFor({ state: "detached", timeout: STEP_MS });
  await blur();
  figures.none = await measure();
  await openChat(hostA.page, "zamer_boris");
  await bubble(hostA.page, "замер 1").waitFor({ timeout: STEP_MS });
  await blur();
  figures.open = await measure();
  await composer(hostA.page).focus();
  figures.typing = await measure();
  await conversation(hostA.page).getByRole("button", { name: "Все чаты" }).click();
  await conversation(hostA.page).waitFor({ state: "detached", timeout: STEP_MS });
  await hostA.page.getByRole("searchbox", { name: "Поиск по чатам" }).focus();
  figures.search = await measure();
});

const { none, open, typing, search, latency } = figures;
const row = (name, f) =>
  `  ${name.padEnd(44)} ${f.total.toFixed(2).padStart(5)} %   host ${f.host.toFixed(2)}   page ` +
  `${f.page.toFixed(2)}   GPU ${f.gpu.toFixed(2)}   other browser ${f.browser.toFixed(2)}`;
const difference = (name, f) => `  ${name.padEnd(44)} ${(f.total - none.total).toFixed(2).padStart(5)} %`;
console.log(`chat: CPU of the host's process tree over ${SECONDS} s, in % of one core (headless)`);
console.log(row("no chat open (chats pane), no field focused", none));
console.log(row("a chat open and idle, no field focused", open));
console.log(row("a chat open and idle, its composer focused", typing));
console.log(row("no chat open, the chat search focused", search));
console.log(`  against no chat open:`);
console.log(difference("the open chat (aim < 1 %)", open));
console.log(difference("the open chat with its caret blinking", typing));
console.log(difference("the search field's caret alone", search));
console.log(`chat: send on A to the message painted on B, ${latency.length} sends`);
console.log(
  `  median ${median(latency).toFixed(0)} ms   90th percentile ${quantile(latency, 0.9).toFixed(0)} ms   ` +
    `max ${Math.max(...latency).toFixed(0)} ms   min ${Math.min(...latency).toFixed(0)} ms`,
);
console.log(
  `  against the poll period ${HISTORY_MS} ms: aim <= ${HISTORY_MS + 100} ms (one period + 100 ms)`,
);
