#!/usr/bin/env node
// The loopback media server of the tests:
//   node tests/media_server/server.mjs --port 0 --cert <pem> --key <pem> --token-key-file <file>
// prints "listening wss://127.0.0.1:<port>" once it accepts connections and stops on SIGTERM. The token key
// file's raw bytes are the HS256 secret of the access tokens.

import { readFileSync } from "node:fs";
import { parseArgs } from "node:util";
import { startMediaServer } from "./lib/media_server.mjs";
import { protocolMismatch } from "./lib/versions.mjs";

function fail(text) {
  process.stderr.write(`media server: ${text}\n`);
  process.exit(2);
}

let options;
try {
  ({ values: options } = parseArgs({
    options: {
      port: { type: "string", default: "0" },
      cert: { type: "string" },
      key: { type: "string" },
      "token-key-file": { type: "string" },
      // Shorter than the defaults only for tests that wait for a silent client to be dropped.
      "ping-interval": { type: "string", default: "5" },
      "ping-timeout": { type: "string", default: "15" },
      verbose: { type: "boolean", default: false },
    },
    strict: true,
  }));
} catch (error) {
  fail(error.message);
}
for (const name of ["cert", "key", "token-key-file"]) if (!options[name]) fail(`--${name} is required`);
const port = Number(options.port);
if (!Number.isInteger(port) || port < 0 || port > 65535)
  fail(`--port must be a port number, not "${options.port}"`);

const timing = {
  pingInterval: Number(options["ping-interval"]),
  pingTimeout: Number(options["ping-timeout"]),
};
if (!Number.isInteger(timing.pingInterval) || timing.pingInterval < 1)
  fail("--ping-interval must be whole seconds");
if (!Number.isInteger(timing.pingTimeout) || timing.pingTimeout <= timing.pingInterval) {
  fail("--ping-timeout must be whole seconds, longer than --ping-interval");
}

const mismatch = protocolMismatch();
if (mismatch) fail(mismatch);

const read = (name) => {
  try {
    return readFileSync(options[name]);
  } catch (error) {
    return fail(`--${name}: ${error.message}`);
  }
};
const tokenSecret = read("token-key-file");
if (tokenSecret.length === 0) fail("--token-key-file is empty");

const log = options.verbose ? (line) => process.stderr.write(`media server: ${line}\n`) : () => {};
let server;
try {
  server = await startMediaServer({ cert: read("cert"), key: read("key"), tokenSecret, port, timing, log });
} catch (error) {
  fail(error.message);
}
process.stdout.write(`listening wss://127.0.0.1:${server.port}\n`);

process.on("SIGTERM", async () => {
  await server.close();
  process.exit(0);
});
