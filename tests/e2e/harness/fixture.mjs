// What most tests start from: a fake server with invites and a scratch folder, cleaned up after the test.

import path from "node:path";

import { startFakeServer } from "./fake_server.mjs";
import { Host, removeDir, scratchDir } from "./host.mjs";
import { startMediaServer } from "./media_server.mjs";

let counter = 0;

// Runs `body({server, dir, startHost, media})`; every host and the servers are stopped afterwards, passed or
// failed. With `media`, a test media server runs beside the fake server, which hands out its address;
// `ringSeconds` goes to the fake server.
export async function withServer(t, body, { invites = 3, media: withMedia = false, ringSeconds } = {}) {
  const dir = scratchDir(String(++counter));
  const certDir = path.join(dir, "ca");
  const media = withMedia ? await startMediaServer({ certDir }) : undefined;
  let server;
  try {
    server = await startFakeServer({ certDir, invites, media, ringSeconds });
  } catch (error) {
    await media?.stop();
    throw error;
  }
  const hosts = [];
  const startHost = async ({ dataDir = path.join(dir, "data"), extra } = {}) => {
    const host = await Host.start({ server, dataDir, extra });
    hosts.push(host);
    return host;
  };
  try {
    await body({ server, dir, startHost, media });
  } catch (error) {
    for (const host of hosts) {
      t.diagnostic(`host output:\n${host.child.output}\nbrowser log tail:\n${host.browserLog()}`);
    }
    if (media) t.diagnostic(`media server output:\n${media.child.output}`);
    throw error;
  } finally {
    for (const host of hosts) await host.dispose();
    await server.stop();
    await media?.stop();
    await removeDir(dir);
  }
}

// A registration of a fresh user with one of the server's invites.
export function registration(invite, nickname, { remember = true } = {}) {
  return {
    input: {
      invite,
      nickname,
      display_name: `Имя ${nickname}`,
      password: `password-${nickname}`,
      avatar_id: 2,
    },
    remember,
  };
}

export function login(nickname, { remember = true, password = `password-${nickname}` } = {}) {
  return { input: { nickname, password }, remember };
}
