// The tests' loopback media server with the page's web client in headless Chromium:
//   - mouth to ear: a 1 kHz tone that A switches on, heard on B (an analyser on the received track notes when
//     the sound starts; both pages read the same wall clock). Median and 90th percentile over 20 tones, against
//     the same tone through two peer connections of one page connected straight to each other, and the aim of
//     150 ms;
//   - the server's CPU (its process, in % of one core) with four participants each publishing the tone WAV
//     microphone and subscribed to the three others (12 forwarded audio streams), against the same four
//     connected and publishing nothing; the difference per forwarded stream.
// Prints the figures; asserts nothing.
//
//   node bench/media_server_bench.mjs [TONES] [CPU_SECONDS]     (scripts/bench-media-server.sh installs first)

import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { waitInPage } from "../tests/media_server/harness/browser.mjs";
import { startFixture } from "../tests/media_server/harness/fixture.mjs";

const [tonesText = "20", secondsText = "10"] = process.argv.slice(2);
const TONES = Number(tonesText);
const CPU_SECONDS = Number(secondsText);
const TONE_MS = 200;
const GAP_MS = 800;
const AIM_MS = 150;
const TICKS = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * q))];

function cpuTicks(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return Number(fields[11]) + Number(fields[12]);
}

async function cpuPercent(pid, seconds) {
  const start = cpuTicks(pid);
  const began = Date.now();
  await sleep(seconds * 1000);
  return (100 * (cpuTicks(pid) - start)) / TICKS / ((Date.now() - began) / 1000);
}

// Beeps on `a` and returns the delays until `b` heard each beep.
async function measureTones(a, b) {
  await sleep(1500); // the jitter buffer settles before the first tone
  const delays = [];
  let missed = 0;
  for (let i = 0; i < TONES; i += 1) {
    const heardBefore = (await b.page.evaluate(() => window.media.onsets())).length;
    const sent = await a.page.evaluate((ms) => window.media.beep(ms), TONE_MS);
    await sleep(TONE_MS + GAP_MS);
    const onsets = (await b.page.evaluate(() => window.media.onsets())).slice(heardBefore);
    const heard = onsets.find((at) => at >= sent);
    if (heard === undefined) missed += 1;
    else delays.push(heard - sent);
  }
  return { delays, missed };
}

async function mouthToEar(fixture) {
  const a = await fixture.join("speaker", "latency");
  const b = await fixture.join("listener", "latency");
  await a.page.evaluate(() => window.media.publishTones());
  await waitInPage(b.page, () => window.media.subscribe("speaker", "microphone"), null, Boolean);
  await waitInPage(b.page, () => window.media.listen("speaker"), null, Boolean);
  const measured = await measureTones(a, b);
  await a.context.close();
  await b.context.close();
  return measured;
}

async function directMouthToEar(fixture) {
  const page = await fixture.client();
  await page.page.evaluate(() => window.media.directTones());
  const measured = await measureTones(page, page);
  await page.context.close();
  return measured;
}

const describe = ({ delays, missed }) =>
  `median ${quantile(delays, 0.5).toFixed(1)} ms, p90 ${quantile(delays, 0.9).toFixed(1)} ms, ` +
  `min ${Math.min(...delays).toFixed(1)} ms of ${delays.length} tones heard (${missed} missed)`;

async function serverCpu(fixture) {
  const names = ["p1", "p2", "p3", "p4"];
  const clients = [];
  for (const name of names) clients.push(await fixture.join(name, "load"));
  await sleep(2000);
  const idle = await cpuPercent(fixture.server.pid, CPU_SECONDS);
  for (const client of clients) await client.page.evaluate(() => window.media.publish("microphone"));
  for (const client of clients) {
    for (const other of names.filter((n) => n !== client.identity)) {
      await waitInPage(client.page, (who) => window.media.subscribe(who, "microphone"), other, Boolean);
    }
  }
  for (const client of clients) {
    for (const other of names.filter((n) => n !== client.identity)) {
      await waitInPage(
        client.page,
        (who) => window.media.inbound(who, "microphone"),
        other,
        (v) => v?.packets > 0,
      );
    }
  }
  await sleep(2000);
  const busy = await cpuPercent(fixture.server.pid, CPU_SECONDS);
  const rss =
    Number(readFileSync(`/proc/${fixture.server.pid}/status`, "utf8").match(/VmRSS:\s+(\d+)/)[1]) / 1024;
  const streams = names.length * (names.length - 1);
  return { idle, busy, streams, rss };
}

const fixture = await startFixture();
try {
  const direct = await directMouthToEar(fixture);
  const through = await mouthToEar(fixture);
  const median = quantile(through.delays, 0.5);
  const directMedian = quantile(direct.delays, 0.5);
  console.log(`media server: mouth to ear, two peer connections straight to each other: ${describe(direct)}`);
  console.log(
    `media server: mouth to ear through the server: ${describe(through)}; ${(median / directMedian).toFixed(2)} x ` +
      `the direct one (${median >= directMedian ? "+" : ""}${(median - directMedian).toFixed(1)} ms); aim < ${AIM_MS} ms: ${median < AIM_MS ? "met" : "NOT met"}`,
  );
  const { idle, busy, streams, rss } = await serverCpu(fixture);
  console.log(
    `media server: CPU ${busy.toFixed(1)} % of a core forwarding ${streams} audio streams (4 publishers, all subscribed ` +
      `to all) against ${idle.toFixed(1)} % with the four connected and silent: ${((busy - idle) / streams).toFixed(2)} % ` +
      `per forwarded stream; ${rss.toFixed(0)} MB resident`,
  );
} finally {
  await fixture.stop();
}
