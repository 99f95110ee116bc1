// The items of the test's throw-away keyring (scripts/with-keyring.sh), read over its session bus.

import { execFile } from "node:child_process";
import { promisify } from "node:util";

const run = promisify(execFile);
const SERVICE = "org.freedesktop.secrets";

async function property(objectPath, iface, name) {
  const { stdout } = await run("dbus-send", [
    "--session",
    "--print-reply=literal",
    `--dest=${SERVICE}`,
    objectPath,
    "org.freedesktop.DBus.Properties.Get",
    `string:${iface}`,
    `string:${name}`,
  ]);
  return stdout;
}

const paths = (text, prefix) => text.match(new RegExp(`${prefix}[^\\s]*`, "g")) ?? [];

// The label of every item in every collection.
export async function keyringLabels() {
  const collections = paths(
    await property("/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "Collections"),
    "/org/freedesktop/secrets/collection/",
  );
  const labels = [];
  for (const collection of collections) {
    const items = paths(
      await property(collection, "org.freedesktop.Secret.Collection", "Items"),
      `${collection}/`,
    );
    for (const item of items) {
      const text = await property(item, "org.freedesktop.Secret.Item", "Label");
      labels.push(text.replace(/^\s*variant\s*/, "").trim());
    }
  }
  return labels;
}
