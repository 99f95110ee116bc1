// One media server, the bundled test page over https and a browser, for a test file; clients join rooms with
// tokens minted here.

import { readFileSync, rmSync } from "node:fs";
import { get } from "node:https";
import { join } from "node:path";
import { launchBrowser, openClient, servePage } from "./browser.mjs";
import { makeCertificates } from "./certificates.mjs";
import { bundlePage } from "./page_bundle.mjs";
import { startServerProcess } from "./processes.mjs";
import { writeToneWav } from "./tone_wav.mjs";
import { mintToken } from "../lib/token.mjs";

export async function startFixture({ serverArgs = [] } = {}) {
  const certificates = makeCertificates();
  const wav = writeToneWav(join(certificates.dir, "tone.wav"));
  const tokenSecret = Buffer.from("media-server-contract-secret");
  const server = await startServerProcess({ certificates, tokenSecret, extraArgs: serverArgs });
  const pageDir = await bundlePage(join(certificates.dir, "page"));
  const site = await servePage(pageDir, certificates);
  const browsers = [await launchBrowser({ wav })];
  const clients = [];

  const fixture = {
    server,
    tokenSecret,
    wav,
    token: (identity, room, extra = {}) => mintToken(tokenSecret, { identity, room, ...extra }),
    // A client page; `ownBrowser` gives it a browser process of its own, which a test may stop or kill.
    async client({ ownBrowser = false } = {}) {
      const browser = ownBrowser ? await launchBrowser({ wav }) : browsers[0];
      if (ownBrowser) browsers.push(browser);
      const client = await openClient(browser, site.url);
      client.browser = browser;
      clients.push(client);
      return client;
    },
    async join(identity, room, options) {
      const client = await fixture.client(options);
      const joined = await client.page.evaluate(
        ([url, token]) => window.media.connect(url, token),
        [server.url, fixture.token(identity, room)],
      );
      if (joined.error) throw new Error(`${identity} could not join: ${JSON.stringify(joined)}`);
      client.identity = identity;
      return client;
    },
    // The server's view of a room: who is in it and what each publishes, with the subscribers.
    participants(room) {
      const url = `${server.httpsUrl}/test/participants?room=${encodeURIComponent(room)}`;
      return new Promise((resolve, reject) => {
        get(url, { ca: readFileSync(certificates.caFile) }, (response) => {
          let body = "";
          response.on("data", (chunk) => (body += chunk));
          response.on("end", () => resolve(JSON.parse(body)));
        }).on("error", reject);
      });
    },
    async stop() {
      for (const browser of browsers) {
        await browser.close().catch(() => {});
        await browser.server.kill().catch(() => {});
      }
      await site.close();
      const exit = await server.stop();
      rmSync(certificates.dir, { recursive: true, force: true });
      return exit;
    },
  };
  return fixture;
}

export const events = (client, type) =>
  client.page.evaluate((t) => window.media.events().filter((e) => e.type === t), type);
