// A signed-in host left alone, as a user leaves the window open: a real host (headless test build) against
// the fake server, signed in with two friends, its friends pane open and no field focused. Over SECONDS:
//   - the CPU of its process tree in % of one core, the host and the page (its renderer) apart from the
//     browser's other processes, with the aim for host and page together;
//   - the wakeups: context switches per second of the host's threads and of the page's, which a timer or a
//     poll that finds nothing new still costs;
//   - the proportional memory (PSS) of the tree at the end.
// Prints the figures; asserts nothing.
//
//   KORVEL_E2E_HOST=... KORVEL_E2E_FAKE_SERVER=... node bench/idle_bench.mjs [SECONDS]
//
// Run inside scripts/with-keyring.sh, as the end-to-end tests are (scripts/bench-idle.sh does both).

import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

import { withServer } from "../tests/e2e/harness/fixture.mjs";
import { APP_URL } from "../tests/e2e/harness/host.mjs";
import { sleep } from "../tests/e2e/harness/processes.mjs";
import { friendsPane, openFriends, signUp } from "../tests/e2e/harness/social_ui.mjs";

const { chromium } = createRequire(new URL("../tests/e2e/package.json", import.meta.url))("playwright-core");

const [secondsText = "60"] = process.argv.slice(2);
const SECONDS = Number(secondsText);
// The page's first polls and the browser's own start-up work are over by then.
const SETTLE_MS = 10_000;
const AIM_PERCENT = 0.5;
const TICKS = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));
const KINDS = ["host", "page", "gpu", "browser"];

function readOr(file, fallback) {
  try {
    return readFileSync(file, "utf8");
  } catch {
    return fallback; // the process or thread is gone meanwhile
  }
}

// The context switches of every thread of `pid`, voluntary and not.
function switchesOf(pid) {
  let sum = 0;
  for (const tid of safeList(`/proc/${pid}/task`)) {
    const status = readOr(`/proc/${pid}/task/${tid}/status`, "");
    for (const m of status.matchAll(/^(?:non)?voluntary_ctxt_switches:\s+(\d+)/gm)) sum += Number(m[1]);
  }
  return sum;
}

function safeList(dir) {
  try {
    return readdirSync(dir);
  } catch {
    return [];
  }
}

// Every process under `root` with its kind (the host, the page's renderer, the GPU process, the browser's
// others), its CPU ticks and context switches so far and its PSS in KiB.
function processTree(root) {
  const parent = new Map();
  for (const entry of safeList("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = readOr(`/proc/${entry}/stat`, "");
    if (stat) parent.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++) {
    for (const [pid, ppid] of parent) if (ppid === tree[i]) tree.push(pid);
  }
  const out = new Map();
  for (const pid of tree) {
    const stat = readOr(`/proc/${pid}/stat`, "");
    if (!stat) continue;
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    let kind = "browser";
    if (pid === root) kind = "host";
    else {
      const type = readOr(`/proc/${pid}/cmdline`, "").match(/--type=([a-z-]+)/)?.[1];
      if (type === "renderer") kind = "page";
      else if (type === "gpu-process") kind = "gpu";
    }
    const pss = readOr(`/proc/${pid}/smaps_rollup`, "").match(/^Pss:\s+(\d+) kB/m);
    out.set(pid, {
      kind,
      ticks: Number(fields[11]) + Number(fields[12]),
      switches: switchesOf(pid),
      pssKiB: pss ? Number(pss[1]) : 0,
    });
  }
  return out;
}

// CPU in % of one core and context switches per second over `seconds`, by kind; the PSS at the end.
async function idleOver(root, seconds) {
  const before = processTree(root);
  const start = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const after = processTree(root);
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  const by = Object.fromEntries(KINDS.map((k) => [k, { cpu: 0, wakeups: 0, pssMiB: 0 }]));
  for (const [pid, now] of after) {
    const was = before.get(pid) ?? { ticks: 0, switches: 0 };
    by[now.kind].cpu += (100 * (now.ticks - was.ticks)) / TICKS / elapsed;
    by[now.kind].wakeups += (now.switches - was.switches) / elapsed;
    by[now.kind].pssMiB += now.pssKiB / 1024;
  }
  return by;
}

// Playwright's own DevTools traffic would be measured with the host: it leaves while the figures are taken.
async function withoutPlaywright(host, body) {
  await host.browser.close();
  try {
    return await body();
  } finally {
    const port = Number(
      readFileSync(path.join(host.dataDir, "webview", "DevToolsActivePort"), "utf8").split("\n")[0],
    );
    host.browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
    host.page = host.browser
      .contexts()
      .flatMap((context) => context.pages())
      .find((page) => page.url().startsWith(APP_URL));
  }
}

let figures;
await withServer(
  { diagnostic: (text) => console.error(text) },
  async ({ server, dir, startHost }) => {
    const hosts = [];
    for (const [i, nickname] of ["tishina_anna", "tishina_boris", "tishina_vera"].entries()) {
      hosts.push(await startHost({ dataDir: path.join(dir, `data-${i}`) }));
      hosts[i].user = await signUp(hosts[i], server.invites[i], nickname, {
        avatar: i + 2,
      });
    }
    const [a, ...friends] = hosts;
    for (const friend of friends) {
      await a.invoke("friend_action", {
        action: "request",
        userId: friend.user.id,
      });
      await friend.invoke("friend_action", {
        action: "accept",
        userId: a.user.id,
      });
    }
    for (const friend of friends) await friend.dispose();
    await openFriends(a.page);
    await friendsPane(a.page).waitFor();
    await a.page.evaluate(() => document.activeElement?.blur());
    figures = await withoutPlaywright(a, async () => {
      await sleep(SETTLE_MS);
      return idleOver(a.child.pid, SECONDS);
    });
  },
  { invites: 3 },
);

const row = (name, f) =>
  `  ${name.padEnd(28)} ${f.cpu.toFixed(2).padStart(5)} %   ${f.wakeups.toFixed(0).padStart(5)} wakeups/s   ` +
  `${f.pssMiB.toFixed(1).padStart(6)} MiB`;
const hostAndPage = figures.host.cpu + figures.page.cpu;
console.log(`idle: signed in, the friends pane open, nothing focused, over ${SECONDS} s (headless)`);
console.log(`  ${"".padEnd(28)}   CPU     context switches      PSS`);
for (const kind of KINDS) console.log(row(kind === "page" ? "page (renderers)" : kind, figures[kind]));
console.log(
  `  host and page together       ${hostAndPage.toFixed(2)} % of one core (aim < ${AIM_PERCENT} %)   ` +
    `the whole tree ${KINDS.reduce((s, k) => s + figures[k].cpu, 0).toFixed(2)} %, ` +
    `${KINDS.reduce((s, k) => s + figures[k].pssMiB, 0).toFixed(1)} MiB`,
);
