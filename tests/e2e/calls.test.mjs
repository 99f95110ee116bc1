// A personal call between two friends, each on a host of their own against one fake server, driven through
// the page: the caller dials from the chat header, the callee's bar rings, the callee accepts or declines,
// either side hangs up, and both bars follow the server's call with their polls. An answered call needs its
// media room (without one the page ends it), so the test media server runs beside the fake server.

import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";

import { befriend, openChat } from "./harness/chat_ui.mjs";
import { withServer } from "./harness/fixture.mjs";
import { shoot } from "./harness/shots.mjs";
import { STEP_MS, signUp } from "./harness/social_ui.mjs";

const CALLER = "zari_kira";
const CALLEE = "zari_timur";
// The call state is polled every 2.2 s without a call and every 1 s with one.
const POLL_MS = 2_200 + 1_500;

const callBar = (page) => page.getByRole("region", { name: "Личный звонок" });
const callInfo = (page) => callBar(page).locator(".call-info");
const barButton = (page, name) =>
  callBar(page).getByRole("button", { name, exact: true });

async function expectInfo(page, text) {
  await callInfo(page)
    .getByText(text, { exact: true })
    .waitFor({ timeout: POLL_MS + STEP_MS });
}

async function shootBoth(hosts, name) {
  for (const [size, [width, height]] of Object.entries({
    wide: [1152, 748],
    narrow: [760, 620],
  })) {
    for (const [i, host] of hosts.entries()) {
      await host.resizeWindow(width, height);
      await shoot(
        host.page,
        `calls-${name}-${i === 0 ? "caller" : "callee"}-${size}`,
      );
    }
  }
}

test(
  "a call rings, is answered, hung up and declined between two friends",
  { timeout: 240_000 },
  async (t) => {
    await withServer(t, async ({ server, dir, startHost }) => {
      const hosts = await Promise.all(
        [0, 1].map((i) => startHost({ dataDir: path.join(dir, `data-${i}`) })),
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
      const dial = a.getByRole("button", { name: "Позвонить" });

      await t.test(
        "the caller dials and waits; the callee's bar rings",
        async () => {
          await dial.click();
          await expectInfo(a, "Ожидаем ответа…");
          assert.equal(
            await callInfo(a).locator("b").textContent(),
            `Имя ${CALLEE}`,
          );
          assert.equal(await dial.isDisabled(), true);
          await expectInfo(b, "Входящий звонок");
          assert.equal(
            await callInfo(b).locator("b").textContent(),
            `Имя ${CALLER}`,
          );
          await barButton(b, "Принять").waitFor();
          await shootBoth(hosts, "ringing");
        },
      );

      await t.test(
        "the callee accepts, both talk, and the caller hangs up",
        async () => {
          await barButton(b, "Принять").click();
          await barButton(b, "Завершить").waitFor({ timeout: STEP_MS });
          await barButton(a, "Завершить").waitFor({ timeout: POLL_MS });
          await shootBoth(hosts, "active");
          await barButton(a, "Завершить").click();
          await callBar(b)
            .getByText("Звонок завершён", { exact: true })
            .waitFor({ timeout: POLL_MS });
          assert.equal(await callInfo(b).count(), 0);
          assert.equal(await callInfo(a).count(), 0);
          await shootBoth(hosts, "finished");
          await callBar(b)
            .getByRole("button", { name: "Закрыть сообщение о звонке" })
            .click();
          assert.equal(await callBar(b).count(), 0);
        },
      );

      await t.test("a declined call tells the caller so", async () => {
        await callBar(a)
          .getByRole("button", { name: "Закрыть сообщение о звонке" })
          .click()
          .catch(() => {});
        await dial.waitFor({ state: "visible" });
        await a.waitForFunction(
          () => !document.querySelector(".personal-dial")?.disabled,
          null,
          { timeout: STEP_MS },
        );
        await dial.click();
        await barButton(b, "Отклонить").click({ timeout: POLL_MS + STEP_MS });
        await callBar(a)
          .getByText("Вызов отклонён", { exact: true })
          .waitFor({ timeout: POLL_MS });
        assert.equal(await callInfo(a).count(), 0);
      });
    }, { media: true });
  },
);
