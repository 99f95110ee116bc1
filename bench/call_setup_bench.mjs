// A personal call through two real hosts (headless test builds), the fake server and the test media server,
// driven as the end-to-end tests drive it:
//   - call setup: from the callee's click on "Принять" to both sides receiving the other's sound (inbound audio
//     packets with decoded energy, read from the pages' peer connections every 10 ms), median of ROUNDS, against
//     the caller's own share of it: the caller learns of the accept from its next call-state poll (every 1 s);
//   - CPU of one host's process tree (the host, its page, the GPU process and the browser's other processes)
//     over SECONDS with no call, in a call with the engine's own noise suppression, and in a call with the
//     page's own filter instead (the engine made to look like one without; both sides alike). In % of one core.
// Each fake microphone plays its own tone. Prints the figures and the aims; asserts nothing. Playwright stays
// connected and idle while the CPU is measured.
//
//   KORVEL_E2E_HOST=... KORVEL_E2E_FAKE_SERVER=... node bench/call_setup_bench.mjs [ROUNDS] [SECONDS]
//
// Run inside scripts/with-keyring.sh, as the end-to-end tests are (scripts/bench-calls.sh does both).

import path from "node:path";

import {
  setEngineNoiseSuppression,
  watchCallMedia,
  writeVoiceWav,
} from "../tests/e2e/harness/call_media.mjs";
import { befriend, openChat } from "../tests/e2e/harness/chat_ui.mjs";
import { withServer } from "../tests/e2e/harness/fixture.mjs";
import { sleep } from "../tests/e2e/harness/processes.mjs";
import { STEP_MS, signUp } from "../tests/e2e/harness/social_ui.mjs";
import { cpuOver } from "./lib/process_tree.mjs";

const [roundsText = "10", secondsText = "20"] = process.argv.slice(2);
const ROUNDS = Number(roundsText);
const SECONDS = Number(secondsText);
const SETTLE_MS = 3_000;
const AIM_SETUP_MS = 1_500;
const TONES = [440, 1130];
const WAIT_MS = 20_000;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const callBar = (page) => page.getByRole("region", { name: "Личный звонок" });
const barButton = (page, name) => callBar(page).getByRole("button", { name, exact: true });

// In the page: resolves with the wall-clock time at which its peer connections first received audio with
// sound in it.
const firstSound = (page) =>
  page.evaluate(
    (ms) =>
      new Promise((resolve, reject) => {
        const deadline = Date.now() + ms;
        const look = async () => {
          for (const peer of window.__peers) {
            if (peer.connectionState === "closed") continue;
            let heard = false;
            (await peer.getStats()).forEach((e) => {
              if (
                e.type === "inbound-rtp" &&
                e.kind === "audio" &&
                e.packetsReceived > 0 &&
                e.totalAudioEnergy > 1e-4
              )
                heard = true;
            });
            if (heard) return resolve(performance.timeOrigin + performance.now());
          }
          if (Date.now() > deadline) return reject(new Error("no sound received"));
          setTimeout(look, 10);
        };
        look();
      }),
    WAIT_MS,
  );

// The wall-clock time of the next click on the accept button of the callee's bar, noted by the page itself.
const noteAccept = (page) =>
  page.evaluate(() => {
    window.__acceptAt = null;
    document.addEventListener(
      "click",
      (e) => {
        if (e.target.closest?.("button")?.textContent === "Принять")
          window.__acceptAt = performance.timeOrigin + performance.now();
      },
      { capture: true, once: true },
    );
  });

// The wall-clock time at which the caller's bar first leaves "Ожидаем ответа…": its poll found the accept.
const noteAnswered = (page) =>
  page.evaluate(() => {
    window.__answeredAt = null;
    const observer = new MutationObserver(() => {
      const state = document.querySelector(".personal-call .call-state")?.textContent;
      if (state && state !== "Ожидаем ответа…") {
        window.__answeredAt = performance.timeOrigin + performance.now();
        observer.disconnect();
      }
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
  });

async function dismiss(page) {
  const close = callBar(page).getByRole("button", { name: "Закрыть сообщение о звонке" });
  if (await close.count()) await close.click();
}

async function dial(page) {
  await page.waitForFunction(() => !document.querySelector(".personal-dial")?.disabled, null, {
    timeout: WAIT_MS,
  });
  await page.getByRole("button", { name: "Позвонить" }).click();
}

async function startCall(a, b) {
  await dial(a);
  await barButton(b, "Принять").waitFor({ timeout: WAIT_MS });
  await noteAccept(b);
  await noteAnswered(a);
  const heard = Promise.all([firstSound(a), firstSound(b)]);
  await barButton(b, "Принять").click();
  const [atA, atB] = await heard;
  const accepted = await b.evaluate(() => window.__acceptAt);
  const answered = await a.evaluate(() => window.__answeredAt);
  return { caller: atA - accepted, callee: atB - accepted, poll: answered - accepted };
}

async function endCall(a, b) {
  await barButton(a, "Завершить").click();
  await callBar(b).getByText("Звонок завершён", { exact: true }).waitFor({ timeout: WAIT_MS });
  await dismiss(a);
  await dismiss(b);
  // Neither page holds the last call's connections any more.
  for (const page of [a, b])
    await page.waitForFunction(() => window.__peers.every((p) => p.connectionState === "closed"), null, {
      timeout: WAIT_MS,
    });
}

const context = {
  diagnostic: (text) => console.error(text),
};
const figures = { setup: [] };
await withServer(
  context,
  async ({ server, dir, startHost }) => {
    const hosts = [];
    for (const [i, frequency] of TONES.entries()) {
      const voice = writeVoiceWav(path.join(dir, `voice-${i}.wav`), { frequency });
      const host = await startHost({
        dataDir: path.join(dir, `data-${i}`),
        extra: { KORVEL_TEST_FAKE_AUDIO_FILE: voice },
      });
      await watchCallMedia(host);
      host.user = await signUp(host, server.invites[i], `zamer_zvon${i}`, { avatar: i + 2 });
      hosts.push(host);
    }
    await befriend(hosts[0], hosts[0].user, hosts[1], hosts[1].user);
    const [a, b] = hosts.map((h) => h.page);
    await openChat(a, "zamer_zvon1");

    // One call before the timed ones: the first loads the media client's code and the engine's codecs.
    await startCall(a, b);
    await endCall(a, b);
    for (let i = 0; i < ROUNDS; i++) {
      figures.setup.push(await startCall(a, b));
      await endCall(a, b);
    }

    const measure = async () => {
      await sleep(SETTLE_MS);
      const [first, second] = await Promise.all(hosts.map((h) => cpuOver(h.child.pid, SECONDS)));
      return { a: first, b: second };
    };
    figures.idle = await measure();
    await startCall(a, b);
    figures.engine = await measure();
    await endCall(a, b);
    for (const page of [a, b]) await setEngineNoiseSuppression(page, false);
    await startCall(a, b);
    figures.filter = await measure();
    const filtered = await a.evaluate(() =>
      window.__worklets.some((url) => /\/assets\/workletProcessor-[\w-]+\.js$/.test(url)),
    );
    if (!filtered) throw new Error("the page's noise filter did not run in the measured call");
    await endCall(a, b);
  },
  { media: true },
);

const both = figures.setup.map((s) => Math.max(s.caller, s.callee));
console.log(`calls: from the callee's accept to both sides receiving sound, ${figures.setup.length} calls`);
console.log(
  `  both                     median ${median(both).toFixed(0)} ms   min ${Math.min(...both).toFixed(0)} ms   max ` +
    `${Math.max(...both).toFixed(0)} ms   (aim < ${AIM_SETUP_MS} ms)`,
);
for (const [side, name] of [
  ["callee", "callee"],
  ["caller", "caller"],
  ["poll", "the caller's poll alone"],
]) {
  const xs = figures.setup.map((s) => s[side]);
  console.log(
    `  ${name.padEnd(24)} median ${median(xs).toFixed(0)} ms   min ${Math.min(...xs).toFixed(0)} ms   max ` +
      `${Math.max(...xs).toFixed(0)} ms`,
  );
}
console.log("  (the caller finds the accept with its next call-state poll, up to 1000 ms later; the media");
console.log("  connection of each side starts once its bar shows the call active)");
const row = (name, f) =>
  `  ${name.padEnd(50)} ${f.total.toFixed(1).padStart(5)} %   host ${f.host.toFixed(1)}   page ` +
  `${f.page.toFixed(1)}   GPU ${f.gpu.toFixed(1)}   other browser ${f.browser.toFixed(1)}`;
console.log(`calls: CPU of each host's process tree over ${SECONDS} s, in % of one core (headless)`);
for (const [name, key] of [
  ["no call", "idle"],
  ["a call, the engine's noise suppression", "engine"],
  ["a call, the page's noise filter", "filter"],
]) {
  console.log(row(`caller: ${name}`, figures[key].a));
  console.log(row(`callee: ${name}`, figures[key].b));
}
console.log(
  `  the page's filter against the engine's: caller ${(figures.filter.a.total - figures.engine.a.total).toFixed(1)} %` +
    `   callee ${(figures.filter.b.total - figures.engine.b.total).toFixed(1)} %`,
);
