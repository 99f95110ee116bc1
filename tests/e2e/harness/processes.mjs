// Child processes of a test: started with a clean, explicit environment, their output kept for the failure
// message, and stopped by their own id only.

import { spawn } from "node:child_process";

// The variables a child may inherit: the keyring session of scripts/with-keyring.sh and the basics. Anything
// else (a real DISPLAY, a developer's KORVEL_TEST_ settings) stays out, so each test says what it runs with.
const INHERITED = [
  "PATH",
  "HOME",
  "USER",
  "LANG",
  "TMPDIR",
  "XDG_RUNTIME_DIR",
  "DBUS_SESSION_BUS_ADDRESS",
  "ASAN_OPTIONS",
  "UBSAN_OPTIONS",
  "LSAN_OPTIONS",
];

export function baseEnvironment() {
  const env = {};
  for (const name of INHERITED) {
    if (process.env[name] !== undefined) env[name] = process.env[name];
  }
  return env;
}

export class Child {
  constructor(name, command, args, env) {
    this.name = name;
    this.output = "";
    this.process = spawn(command, args, { env, stdio: ["ignore", "pipe", "pipe"] });
    const keep = (chunk) => {
      this.output += chunk.toString();
      // Enough for a diagnosis; a chatty child must not fill the test's memory.
      if (this.output.length > 200_000) this.output = this.output.slice(-100_000);
    };
    this.process.stdout.on("data", keep);
    this.process.stderr.on("data", keep);
    this.exited = new Promise((resolve) => {
      this.process.on("exit", (code, signal) => resolve({ code, signal }));
      this.process.on("error", (error) => resolve({ code: null, signal: null, error }));
    });
    this.done = false;
    this.exited.then(() => {
      this.done = true;
    });
  }

  get pid() {
    return this.process.pid;
  }

  // Resolves with the first output line that `match` accepts; rejects when the child ends first or `ms` pass.
  async waitForLine(match, ms) {
    const deadline = Date.now() + ms;
    for (;;) {
      const line = this.output.split("\n").find((l) => match(l));
      if (line !== undefined) return line;
      if (this.done) throw new Error(`${this.name} ended before printing the line:\n${this.output}`);
      if (Date.now() > deadline)
        throw new Error(`${this.name} did not print the line in time:\n${this.output}`);
      await sleep(25);
    }
  }

  // Resolves with the exit; the child is sent SIGTERM, then SIGKILL, when it does not end by itself in time.
  async stop(graceMs = 5000) {
    if (!this.done) this.process.kill("SIGTERM");
    const timer = setTimeout(() => {
      if (!this.done) this.process.kill("SIGKILL");
    }, graceMs);
    const exit = await this.exited;
    clearTimeout(timer);
    return exit;
  }

  async waitForExit(ms) {
    let timer;
    const timeout = new Promise((_, reject) => {
      timer = setTimeout(
        () => reject(new Error(`${this.name} did not exit in ${ms} ms:\n${this.output}`)),
        ms,
      );
    });
    try {
      return await Promise.race([this.exited, timeout]);
    } finally {
      clearTimeout(timer);
    }
  }
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

