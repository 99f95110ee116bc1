// Where screenshots of the real page go for a person to look at: KORVEL_E2E_SHOTS (ctest sets it to the build
// folder's e2e-shots), else build/e2e-shots at the top of the repository. Never compared by any test.

import { mkdirSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const REPOSITORY = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..", "..");

export function shotsDir() {
  const dir = process.env.KORVEL_E2E_SHOTS || path.join(REPOSITORY, "build", "e2e-shots");
  mkdirSync(dir, { recursive: true });
  return dir;
}

// Saves the page as it is now under `name`-WIDTHxHEIGHT.png and returns the file's path.
export async function shoot(page, name) {
  const size = await page.evaluate(() => `${window.innerWidth}x${window.innerHeight}`);
  const file = path.join(shotsDir(), `${name}-${size}.png`);
  await page.screenshot({ path: file });
  return file;
}
