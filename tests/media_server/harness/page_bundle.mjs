// Bundles page/ with the page's own vite and its livekit-client (web/node_modules), into a temporary folder.

import { mkdtempSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const WEB = new URL("../../../web/", import.meta.url);
const PAGE = fileURLToPath(new URL("../page/", import.meta.url));

export async function bundlePage(outDir = mkdtempSync(join(tmpdir(), "korvel-media-page-"))) {
  const require = createRequire(new URL("package.json", WEB));
  const client = require.resolve("livekit-client");
  const vite = await import(pathToFileURL(require.resolve("vite")).href);
  await vite.build({
    root: PAGE,
    configFile: false,
    logLevel: "error",
    resolve: { alias: { "livekit-client": client } },
    build: { outDir, emptyOutDir: true, minify: false, sourcemap: false },
  });
  return outDir;
}
