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

import path from "node:path";

import { withServer } from "../tests/e2e/harness/fixture.mjs";
import { sleep } from "../tests/e2e/harness/processes.mjs";
import { friendsPane, openFriends, signUp } from "../tests/e2e/harness/social_ui.mjs";
import { KINDS, measureOver, withoutPlaywright } from "./lib/process_tree.mjs";

const [secondsText = "60"] = process.argv.slice(2);
const SECONDS = Number(secondsText);
// The page's first polls and the browser's own start-up work are over by then.
const SETTLE_MS = 10_000;
const AIM_PERCENT = 0.5;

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
      return (await measureOver(a.child.pid, SECONDS)).by;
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
