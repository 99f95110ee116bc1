// The media server as a child process, started exactly as other programs start it, and stopped by its id.

import { spawn } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const SERVER = fileURLToPath(new URL("../server.mjs", import.meta.url));

export async function startServerProcess({ certificates, tokenSecret, extraArgs = [] }) {
  const keyFile = join(certificates.dir, "token.key");
  writeFileSync(keyFile, tokenSecret);
  const child = spawn(
    process.execPath,
    [
      SERVER,
      "--port",
      "0",
      "--cert",
      certificates.certFile,
      "--key",
      certificates.keyFile,
      "--token-key-file",
      keyFile,
      ...extraArgs,
    ],
    { stdio: ["ignore", "pipe", "pipe"] },
  );
  let output = "";
  child.stdout.on("data", (chunk) => (output += chunk));
  child.stderr.on("data", (chunk) => (output += chunk));
  const exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the media server did not start:\n${output}`)), 10_000);
    const check = () => {
      const match = output.match(/^listening (wss:\/\/127\.0\.0\.1:\d+)$/m);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    };
    child.stdout.on("data", check);
    exited.then(() => reject(new Error(`the media server ended:\n${output}`)));
  });
  return {
    url,
    httpsUrl: url.replace("wss:", "https:"),
    pid: child.pid,
    output: () => output,
    exited,
    async stop() {
      child.kill("SIGTERM");
      return exited;
    },
  };
}
