// Attachments between two players, each on a host of their own against one fake server, driven through the
// page: a photo that travels inline and opens in the viewer, a 20 MiB video and a 30 MiB file that travel as
// framed uploads, the video played once asked for, the file saved under a free name in the Downloads folder,
// and the photo shown again after a restart from the host's disk cache, with no request to the server.

import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { ONE_POLL_MS, befriend, bubble, composer, conversation, openChat } from "./harness/chat_ui.mjs";
import { login, withServer } from "./harness/fixture.mjs";
import { padWebm, pngBytes, recordWebm, writeRandomFile } from "./harness/media_files.mjs";
import { shoot } from "./harness/shots.mjs";
import { STEP_MS, railNav, signUp } from "./harness/social_ui.mjs";

const ANNA = "zari_anna";
const BORIS = "zari_boris";
const MiB = 1024 * 1024;
// 30 MiB up through the bridge, the server and back down through the other host.
const TRANSFER_MS = 60_000;

// A host whose home (its Downloads folder and its cache) is its own, so that two hosts never share them.
function homeOf(dir, who) {
  const home = path.join(dir, `home-${who}`);
  mkdirSync(home, { recursive: true });
  return { home, env: { HOME: home, XDG_CACHE_HOME: path.join(home, ".cache"), XDG_CONFIG_HOME: undefined } };
}

async function attach(page, file) {
  await conversation(page).getByLabel("Прикрепить медиа").setInputFiles(file);
  await conversation(page)
    .locator(".draft-preview")
    .getByText(path.basename(file), { exact: true })
    .waitFor({ timeout: STEP_MS });
}

async function sendWithCaption(page, caption) {
  await composer(page).fill(caption);
  await composer(page).press("Enter");
  await bubble(page, caption).and(page.locator(".mine-msg")).waitFor({ timeout: TRANSFER_MS });
  await conversation(page).locator(".draft-preview").waitFor({ state: "detached", timeout: STEP_MS });
}

// Resolves once the picture inside `message` is decoded; gives its natural size.
async function decodedPhoto(message) {
  const image = message.locator("img.chat-image");
  await image.waitFor({ timeout: ONE_POLL_MS + STEP_MS });
  await image.evaluate((img) => img.decode());
  return image.evaluate((img) => ({ width: img.naturalWidth, height: img.naturalHeight }));
}

async function mediaRequests(server) {
  return (await server.requests()).filter((r) => r.method === "GET" && r.path.endsWith("/media")).length;
}

test("photos, videos and files travel between two hosts", { timeout: 300_000 }, async (t) => {
  await withServer(t, async ({ server, dir, startHost }) => {
    const anna = homeOf(dir, "a");
    const boris = homeOf(dir, "b");
    const dataB = path.join(dir, "data-b");
    const hostA = await startHost({ dataDir: path.join(dir, "data-a"), extra: anna.env });
    let hostB = await startHost({ dataDir: dataB, extra: boris.env });
    const annaUser = await signUp(hostA, server.invites[0], ANNA, { avatar: 2 });
    const borisUser = await signUp(hostB, server.invites[1], BORIS, { avatar: 3 });
    await befriend(hostA, annaUser, hostB, borisUser);
    const a = hostA.page;
    await openChat(a, BORIS);
    await openChat(hostB.page, ANNA);

    const files = path.join(dir, "files");
    mkdirSync(files);
    const photo = path.join(files, "roof.png");
    writeFileSync(photo, pngBytes(240, 160));
    const clip = path.join(files, "clip.webm");
    writeFileSync(clip, padWebm(await recordWebm(a), 20 * MiB));
    const report = path.join(files, "report.bin");
    const reportBytes = writeRandomFile(report, 30 * MiB);

    await t.test("a photo goes inline, and B sees it and opens it in the viewer", async () => {
      const b = hostB.page;
      await attach(a, photo);
      await shoot(a, "media-draft");
      await sendWithCaption(a, "Вид с крыши");
      assert.deepEqual(await decodedPhoto(bubble(a, "Вид с крыши")), { width: 240, height: 160 });

      const message = bubble(b, "Вид с крыши");
      assert.deepEqual(await decodedPhoto(message), { width: 240, height: 160 });

      await message.getByRole("button", { name: "Открыть фотографию roof.png" }).click();
      const viewer = b.getByRole("dialog", { name: "Просмотр фотографии roof.png" });
      await viewer.waitFor({ timeout: STEP_MS });
      const fit = viewer.getByRole("button", { name: "Вписать в окно" });
      assert.equal(await fit.textContent(), "1×");
      await viewer.getByRole("button", { name: "Увеличить" }).click();
      assert.equal(await fit.textContent(), "1,5×");
      await b.keyboard.press("+");
      assert.equal(await fit.textContent(), "2×");
      await shoot(b, "media-viewer");
      await b.keyboard.press("0");
      assert.equal(await fit.textContent(), "1×");
      await b.keyboard.press("Escape");
      await viewer.waitFor({ state: "detached", timeout: STEP_MS });
    });

    await t.test("a 20 MiB video goes framed, and plays on B once asked for", async () => {
      const b = hostB.page;
      const before = await mediaRequests(server);
      await attach(a, clip);
      await sendWithCaption(a, "Смотри, летит");
      const message = bubble(b, "Смотри, летит");
      const watch = message.getByRole("button", { name: "Смотреть clip.webm" });
      await watch.waitFor({ timeout: ONE_POLL_MS + STEP_MS });
      // A large video is fetched only when the user asks for it.
      assert.equal(await mediaRequests(server), before);
      await watch.click();
      const video = message.locator("video");
      await video.waitFor({ timeout: TRANSFER_MS });
      await b.waitForFunction((v) => v.readyState >= 2 && v.videoWidth === 320, await video.elementHandle(), {
        timeout: TRANSFER_MS,
      });
      await shoot(b, "media-video");
    });

    await t.test("a 30 MiB file goes framed, and B saves it under a free name in Downloads", async () => {
      const b = hostB.page;
      const saved = path.join(boris.home, "Downloads", "Korvel Zari");
      mkdirSync(saved, { recursive: true });
      writeFileSync(path.join(saved, "report.bin"), "an earlier file of that name");
      await attach(a, report);
      await sendWithCaption(a, "Отчёт за год");
      const message = bubble(b, "Отчёт за год");
      const card = message.locator(".chat-document");
      await card.getByText("report.bin", { exact: true }).waitFor({ timeout: ONE_POLL_MS + STEP_MS });
      await card.getByText("BIN · 30 МБ", { exact: true }).waitFor({ timeout: STEP_MS });
      await card.getByRole("button", { name: "Скачать report.bin" }).click();
      await card
        .getByText("Загрузки → Korvel Zari → report (1).bin", { exact: true })
        .waitFor({ timeout: TRANSFER_MS });
      assert.ok(readFileSync(path.join(saved, "report (1).bin")).equals(reportBytes));
      assert.equal(readFileSync(path.join(saved, "report.bin"), "utf8"), "an earlier file of that name");
      await shoot(b, "media-file");
      await hostB.resizeWindow(760, 620);
      await shoot(b, "media-file");
    });

    await t.test(
      "after a restart B shows the photo from its disk cache, asking the server nothing",
      async () => {
        await hostB.close();
        hostB = await startHost({ dataDir: dataB, extra: boris.env });
        // Not remembered (the hosts share one keyring): B signs in again, as after any start.
        await hostB.invoke("login", login(BORIS, { remember: false }));
        await hostB.page.reload({ waitUntil: "load" });
        await railNav(hostB.page).waitFor({ timeout: STEP_MS });
        const before = await mediaRequests(server);
        await openChat(hostB.page, ANNA);
        const message = bubble(hostB.page, "Вид с крыши");
        await message.scrollIntoViewIfNeeded();
        assert.deepEqual(await decodedPhoto(message), { width: 240, height: 160 });
        assert.equal(await mediaRequests(server), before);
      },
    );
  });
});
