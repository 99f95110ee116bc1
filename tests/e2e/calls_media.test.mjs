// A personal call with its media, between two friends on hosts of their own, the fake server and the test
// media server: each fake microphone plays its own tone, so each side can tell the other's voice from its own.
// The page is driven as a user drives it (the chat header's dial, the call bar's buttons); what the page hears
// is read from its own objects (peer connection statistics, the call bar's audio element), and after every
// call no capture track may stay live on either page.

import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";

import {
  heardTone,
  liveCaptures,
  receivedAudio,
  sendsCaptureTracks,
  setEngineNoiseSuppression,
  violations,
  waitForNoLiveCapture,
  waitForReceived,
  watchCallMedia,
  worklets,
  writeVoiceWav,
} from "./harness/call_media.mjs";
import { befriend, openChat } from "./harness/chat_ui.mjs";
import { withServer } from "./harness/fixture.mjs";
import { shoot } from "./harness/shots.mjs";
import { STEP_MS, signUp } from "./harness/social_ui.mjs";
import { signOut } from "./harness/ui.mjs";

const CALLER = "zvon_kira";
const CALLEE = "zvon_timur";
// Far apart, and neither a harmonic of the other.
const TONES = [440, 1130];
// Short, so that the unanswered call is over soon; long enough for the callee's poll to find a ringing call
// and for the test to accept it.
const RING_SECONDS = 8;
// The call state is polled every 2.2 s without a call and every 1 s with one.
const POLL_MS = 2_200 + 1_500;
// The media side connects, publishes and subscribes after the accept.
const MEDIA_MS = 15_000;
// A tone at half the full scale is far above this, a muted microphone's silence far below.
const SOUND = 0.05;
const SILENCE = 0.005;

const callBar = (page) => page.getByRole("region", { name: "Личный звонок" });
const callInfo = (page) => callBar(page).locator(".call-info");
const barButton = (page, name) => callBar(page).getByRole("button", { name, exact: true });
const callMessage = (page, text) => callBar(page).locator(".call-message").getByText(text, { exact: true });

async function expectInfo(page, text, ms = POLL_MS + STEP_MS) {
  await callInfo(page).getByText(text, { exact: true }).waitFor({ timeout: ms });
}

async function dismissMessage(page) {
  const close = callBar(page).getByRole("button", {
    name: "Закрыть сообщение о звонке",
  });
  if (await close.count()) await close.click();
}

// The dial button once the previous call's actions are over.
async function dial(page) {
  const button = page.getByRole("button", { name: "Позвонить" });
  await button.waitFor({ state: "visible" });
  await page.waitForFunction(() => !document.querySelector(".personal-dial")?.disabled, null, {
    timeout: STEP_MS,
  });
  await button.click();
}

const hearing = (page, what) =>
  waitForReceived(page, (w) => w.packets > 10 && w.level > SOUND, {
    ms: MEDIA_MS,
    what,
  });

async function ring(a, b) {
  await dial(a);
  await expectInfo(a, "Ожидаем ответа…");
  await expectInfo(b, "Входящий звонок");
}

async function answer(a, b) {
  await barButton(b, "Принять").click();
  await expectInfo(b, "Разговор", MEDIA_MS);
  await expectInfo(a, "Разговор", POLL_MS + MEDIA_MS);
}

async function noLiveCapture(pages) {
  for (const page of pages) await waitForNoLiveCapture(page);
}

const callEvents = (page) =>
  page.evaluate(() =>
    JSON.parse(localStorage.getItem("korvel.call-diagnostics.v1") ?? "[]").map((e) => e.event),
  );

async function shootBar(hosts, name) {
  for (const [size, [width, height]] of Object.entries({
    wide: [1152, 748],
    narrow: [760, 620],
  })) {
    for (const [i, host] of hosts.entries()) {
      await host.resizeWindow(width, height);
      await shoot(host.page, `calls-media-${name}-${i === 0 ? "caller" : "callee"}-${size}`);
    }
  }
}

test("two friends call each other and hear each other", { timeout: 200_000 }, async (t) => {
  await withServer(
    t,
    async ({ server, dir, startHost }) => {
      const hosts = await Promise.all(
        TONES.map(async (frequency, i) => {
          const voice = writeVoiceWav(path.join(dir, `voice-${i}.wav`), {
            frequency,
          });
          const dataDir = path.join(dir, `data-${i}`);
          return watchCallMedia(
            await startHost({
              dataDir,
              extra: { KORVEL_TEST_FAKE_AUDIO_FILE: voice },
            }),
          );
        }),
      );
      const [kira, timur] = await Promise.all(
        [CALLER, CALLEE].map((nickname, i) =>
          signUp(hosts[i], server.invites[i], nickname, { avatar: i + 2 }),
        ),
      );
      await befriend(hosts[0], kira, hosts[1], timur);
      const a = hosts[0].page;
      const b = hosts[1].page;
      await openChat(a, CALLEE);

      await t.test("both talk and each hears the other's voice, not its own", async () => {
        await ring(a, b);
        assert.deepEqual(await liveCaptures(b), [], "no microphone opens for a ringing call");
        await answer(a, b);
        for (const [page, own, other, who] of [
          [a, TONES[0], TONES[1], "the caller"],
          [b, TONES[1], TONES[0], "the callee"],
        ]) {
          const heard = await hearing(page, `${who} hears the other side`);
          const tone = await heardTone(page);
          assert.ok(tone, `${who} plays no remote track`);
          assert.ok(Math.abs(tone.hz - other) < 15, `${who} hears ${tone.hz} Hz, not ${other} Hz`);
          assert.ok(Math.abs(tone.hz - own) > 100, `${who} hears its own tone`);
          assert.deepEqual(
            await sendsCaptureTracks(page),
            [true],
            `${who} sends the microphone as the engine gives it`,
          );
          t.diagnostic(
            `${who} hears ${tone.hz.toFixed(0)} Hz at ${tone.db.toFixed(0)} dB, level ${heard.level.toFixed(3)}, ` +
              `${heard.packets} packets in 0.5 s over ${heard.streams} streams`,
          );
        }
        await shootBar(hosts, "talking");
      });

      await t.test(
        "the caller's mute is silence on the callee's side, and unmuting brings the voice back",
        async () => {
          await barButton(a, "Выключить микрофон").click();
          await barButton(a, "Включить микрофон").waitFor({
            timeout: STEP_MS,
          });
          assert.equal(await barButton(a, "Включить микрофон").getAttribute("aria-pressed"), "true");
          await shootBar(hosts, "muted");
          await waitForReceived(b, (w) => w.level < SILENCE, { what: "silence on the callee's side" });
          // The silence lasts, and packets keep coming: the microphone is muted, not the connection.
          const silence = await receivedAudio(b);
          assert.ok(silence.packets > 0 && silence.level < SILENCE, JSON.stringify(silence));
          t.diagnostic(
            `muted: the callee's level ${silence.level.toFixed(4)}, ${silence.packets} packets in 1 s`,
          );
          // Only the caller's direction is muted.
          await hearing(a, "the caller still hears the callee");
          await barButton(a, "Включить микрофон").click();
          await barButton(a, "Выключить микрофон").waitFor({
            timeout: STEP_MS,
          });
          await hearing(b, "the callee hears the caller again");
        },
      );

      await t.test(
        "the caller hangs up: both see the call finished and no microphone stays open",
        async () => {
          await barButton(a, "Завершить").click();
          await callMessage(a, "Звонок завершён").waitFor({
            timeout: POLL_MS,
          });
          await callMessage(b, "Звонок завершён").waitFor({
            timeout: POLL_MS,
          });
          assert.equal(await callInfo(a).count(), 0);
          assert.equal(await callInfo(b).count(), 0);
          await noLiveCapture([a, b]);
          await dismissMessage(a);
          await dismissMessage(b);
        },
      );

      await t.test("a declined call tells the caller so, with no microphone opened", async () => {
        await ring(a, b);
        await barButton(b, "Отклонить").click();
        await callMessage(a, "Вызов отклонён").waitFor({
          timeout: POLL_MS,
        });
        assert.equal(await callInfo(a).count(), 0);
        assert.equal(await callInfo(b).count(), 0);
        await noLiveCapture([a, b]);
        await dismissMessage(a);
      });

      await t.test("with no engine noise suppression the page's own filter runs in the call", async () => {
        await setEngineNoiseSuppression(a, false);
        await setEngineNoiseSuppression(b, false);
        await ring(a, b);
        await answer(a, b);
        for (const [page, who] of [
          [a, "the caller"],
          [b, "the callee"],
        ]) {
          await hearing(page, `${who} hears the filtered voice`);
          const captured = await page.evaluate(() =>
            window.__captured
              .filter((t) => t.readyState === "live")
              .map((t) => t.getSettings().noiseSuppression),
          );
          assert.deepEqual(captured, [false], `${who}: the engine filters nothing itself`);
          assert.deepEqual(await sendsCaptureTracks(page), [false], `${who} sends the filter's output`);
          assert.ok(
            (await worklets(page)).some((url) => /\/assets\/workletProcessor-[\w-]+\.js$/.test(url)),
            `${who}: the filter's worklet was loaded`,
          );
          assert.ok(!(await callEvents(page)).includes("noiseUnavailable"), `${who}: the filter failed`);
          assert.deepEqual(await violations(page), [], `${who}: the content policy refused something`);
        }
        const tone = await heardTone(b);
        assert.ok(tone && Math.abs(tone.hz - TONES[0]) < 15, `the callee hears ${JSON.stringify(tone)}`);
        t.diagnostic(
          `through the filter the callee hears ${tone.hz.toFixed(0)} Hz at ${tone.db.toFixed(0)} dB`,
        );
      });

      await t.test("the caller signs out during the call and the callee's bar ends", async () => {
        await signOut(a);
        await callMessage(b, "Звонок завершён").waitFor({
          timeout: POLL_MS,
        });
        assert.equal(await callInfo(b).count(), 0);
        await noLiveCapture([a, b]);
        await dismissMessage(b);
      });

      await t.test("a call to a friend who is signed out rings unanswered", async () => {
        await openChat(b, CALLER);
        await dial(b);
        await expectInfo(b, "Ожидаем ответа…");
        await callMessage(b, "Нет ответа").waitFor({
          timeout: RING_SECONDS * 1000 + POLL_MS,
        });
        assert.equal(await callInfo(b).count(), 0);
        await noLiveCapture([a, b]);
      });

      for (const [page, who] of [
        [a, "the caller"],
        [b, "the callee"],
      ]) {
        assert.deepEqual(await violations(page), [], `${who}: the content policy refused something`);
      }
    },
    { media: true, ringSeconds: RING_SECONDS },
  );
});
