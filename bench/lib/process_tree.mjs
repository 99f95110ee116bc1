// What the benchmarks through real hosts measure of a host's process tree: its processes by kind (the host,
// the page's renderers, the GPU process, the browser's others), their CPU, wakeups and memory.

import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

import { APP_URL } from "../../tests/e2e/harness/host.mjs";
import { sleep } from "../../tests/e2e/harness/processes.mjs";

const { chromium } = createRequire(new URL("../../tests/e2e/package.json", import.meta.url))(
  "playwright-core",
);

export const KINDS = ["host", "page", "gpu", "browser"];
const TICKS = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));

function readOr(file, fallback) {
  try {
    return readFileSync(file, "utf8");
  } catch {
    return fallback; // the process or thread is gone meanwhile
  }
}

function safeList(dir) {
  try {
    return readdirSync(dir);
  } catch {
    return [];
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

// Every process under `root` with its kind and its CPU ticks so far; with `detail`, also its context switches
// so far and its PSS in KiB.
export function processTree(root, { detail = false } = {}) {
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
    const entry = { kind, ticks: Number(fields[11]) + Number(fields[12]) };
    if (detail) {
      const pss = readOr(`/proc/${pid}/smaps_rollup`, "").match(/^Pss:\s+(\d+) kB/m);
      entry.switches = switchesOf(pid);
      entry.pssKiB = pss ? Number(pss[1]) : 0;
    }
    out.set(pid, entry);
  }
  return out;
}

// The CPU the tree used over `seconds`, in % of one core, by kind and in all. A process that ended meanwhile
// takes its last interval along; the browser keeps its processes while the window is open.
export async function cpuOver(root, seconds) {
  const { by, all } = await measureOver(root, seconds);
  return { ...Object.fromEntries(KINDS.map((k) => [k, by[k].cpu])), total: all };
}

// By kind over `seconds`: CPU in % of one core, context switches per second and the PSS at the end; `all` is
// the CPU of the whole tree.
export async function measureOver(root, seconds) {
  const before = processTree(root, { detail: true });
  const start = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const after = processTree(root, { detail: true });
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  const by = Object.fromEntries(KINDS.map((k) => [k, { cpu: 0, wakeups: 0, pssMiB: 0 }]));
  let all = 0;
  for (const [pid, now] of after) {
    const was = before.get(pid) ?? { ticks: 0, switches: 0 };
    const cpu = (100 * (now.ticks - was.ticks)) / TICKS / elapsed;
    by[now.kind].cpu += cpu;
    by[now.kind].wakeups += (now.switches - was.switches) / elapsed;
    by[now.kind].pssMiB += now.pssKiB / 1024;
    all += cpu;
  }
  return { by, all };
}

// Playwright's own DevTools traffic (its Network and Runtime domains on the page) would be measured with the
// host; it leaves while the figures are taken and comes back afterwards.
export async function withoutPlaywright(host, body) {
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
    if (!host.page) throw new Error("the app page is gone after the measurement");
  }
}
