// The chat's media transfers through the real host (a headless test build against the fake server), each
// against a baseline measured in the same run:
//   - 50 MiB down through chat_media (a video message, video true) and 50 MiB up through chat_send_file,
//     from the host's page, against the engine's own bound: a bare DevTools client on the same kind of pipe
//     that moves the same bytes with the same Fetch calls (media_bare_client.mjs). curl fetching the same
//     50 MiB from the fake server's media route is printed beside them, for reference;
//   - a 4 MiB photo already in the disk cache shown again through chat_media (the server not asked, which
//     its request list shows), against the page reading the same bytes from a file on disk by its own
//     means, a file input's File: the same bytes from the same disk into the same page's memory, without
//     the bridge. Node's own read of the file and the bare client's answer from disk are printed beside it.
// Every call is timed in the page, from the fetch to its answer read whole. Medians; asserts nothing.
//
//   KORVEL_E2E_HOST=... KORVEL_E2E_FAKE_SERVER=... node --experimental-websocket bench/media_bench.mjs \
//     [ROUNDS] [PHOTO_READS]
//
// Run inside scripts/with-keyring.sh, as the end-to-end tests are (scripts/bench-media.sh does both).

import { execFileSync, spawn } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";

import { befriend } from "../tests/e2e/harness/chat_ui.mjs";
import { withServer } from "../tests/e2e/harness/fixture.mjs";
import { APP_URL } from "../tests/e2e/harness/host.mjs";
import { signUp } from "../tests/e2e/harness/social_ui.mjs";
import { BareBrowser } from "./media_bare_client.mjs";
import { PortClient } from "./media_cdp.mjs";
import { pageScript } from "./media_page.mjs";

const [roundsText = "5", readsText = "30"] = process.argv.slice(2);
const ROUNDS = Number(roundsText);
const PHOTO_READS = Number(readsText);
const MIB = 1024 * 1024;
const VIDEO_BYTES = 50 * MIB;
const PHOTO_BYTES = 4 * MIB;
const AIM_TRANSFER = 1.5;
const AIM_PHOTO = 2;

// With KORVEL_BENCH_PERF=DIR, the host's own process is sampled by perf while each of its measurements runs
// (DIR/up.data, down.data, photo.data, summed up at the end; perf report -i for more). The browser cannot be
// sampled: it is not dumpable.
const PERF_DIR = process.env.KORVEL_BENCH_PERF;

async function profiled(pid, name, body) {
  if (!PERF_DIR) return body();
  const out = path.join(PERF_DIR, `${name}.data`);
  const perf = spawn("perf", ["record", "-q", "-F", "997", "-g", "-p", String(pid), "-o", out], {
    stdio: "ignore",
  });
  const ended = new Promise((resolve) => perf.once("exit", resolve));
  await new Promise((resolve) => setTimeout(resolve, 500));
  try {
    return await body();
  } finally {
    perf.kill("SIGINT");
    await ended;
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The browser rewrites its command line as one text joined by spaces (its process title); a value with spaces
// in it (the resolver rules) is the words up to the next flag.
function commandLine(text) {
  const words = text.split("\0").filter(Boolean);
  if (words.length > 1) return words;
  const out = [];
  for (const word of (words[0] ?? "").split(" ").filter(Boolean)) {
    if (out.length > 1 && !word.startsWith("--")) out[out.length - 1] += ` ${word}`;
    else out.push(word);
  }
  return out;
}

// The browser process the host started (somewhere below it): its executable and command line.
function browserOf(hostPid) {
  const parent = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      parent.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {
      // gone meanwhile
    }
  }
  const below = (pid) => {
    for (let p = parent.get(pid); p; p = parent.get(p)) if (p === hostPid) return true;
    return false;
  };
  for (const pid of parent.keys()) {
    if (!below(pid)) continue;
    try {
      const args = commandLine(readFileSync(`/proc/${pid}/cmdline`, "utf8"));
      if (!args.includes("--remote-debugging-pipe") || args.some((a) => a.startsWith("--type="))) continue;
      return { exe: args[0], args: args.slice(1) };
    } catch {
      // gone meanwhile
    }
  }
  throw new Error("the host's browser was not found");
}

// What the host keeps of its environment for its browser (the browser's own is not readable: it is not
// dumpable), taken from the same environment the host was given.
const KEPT = ["HOME", "LANG", "TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "DBUS_SESSION_BUS_ADDRESS"];
function bareEnvironment(cacheHome) {
  const env = { PATH: "/usr/bin:/bin", XDG_CACHE_HOME: cacheHome };
  for (const name of KEPT) if (process.env[name] !== undefined && !env[name]) env[name] = process.env[name];
  return env;
}

// The host's flags for a bare browser of the same build: its own profile, no start page of the host's and
// no DevTools port (the bare client is the only one on its pipe).
function bareArgs(args, profile) {
  const dropped = ["--user-data-dir=", "--app=", "--remote-debugging-port=", "--window-position="];
  return [
    ...args.filter((a) => !dropped.some((d) => a.startsWith(d))),
    `--user-data-dir=${profile}`,
    "about:blank",
  ];
}

// The host's page over the host's DevTools port, with Playwright gone from it: its Network domain would
// copy every body of the measured calls.
async function hostPage(host) {
  await host.browser.close();
  const [port, browserPath] = readFileSync(path.join(host.dataDir, "webview", "DevToolsActivePort"), "utf8")
    .split("\n")
    .map((s) => s.trim());
  const cdp = await PortClient.connect(`ws://127.0.0.1:${port}${browserPath}`);
  const { targetInfos } = await cdp.send("Target.getTargets");
  const page = targetInfos.find((t) => t.type === "page" && t.url.startsWith(APP_URL));
  if (!page) throw new Error("the host's page is not there");
  const { sessionId } = await cdp.send("Target.attachToTarget", { targetId: page.targetId, flatten: true });
  return { cdp, session: sessionId, evaluate: (expression) => cdp.evaluate(sessionId, expression) };
}

async function rounds(count, run) {
  const out = [];
  for (let i = 0; i < count; i++) {
    const r = await run(i);
    if (r.status !== undefined && r.status !== 200)
      throw new Error(`a call failed: ${r.status} ${r.text ?? ""}`);
    if (r.same === false) throw new Error("the page got other bytes than were sent");
    out.push(r);
  }
  return out;
}

// The video both ways, then the photo, on one page (the host's or the bare browser's).
async function transfers(page, peer, { sendPhoto, profile = (name, body) => body() }) {
  await page.evaluate(pageScript());
  await page.evaluate(`__media.make("video", ${VIDEO_BYTES}, 1)`);
  const up = await profile("up", () =>
    rounds(ROUNDS, () => page.evaluate(`__media.upload("video", ${JSON.stringify(peer)})`)),
  );
  const id = JSON.parse(up[up.length - 1].text).id;
  const args = JSON.stringify({ peer, id, video: true });
  const down = await profile("down", () =>
    rounds(ROUNDS, () => page.evaluate(`__media.media(${args}, "video")`)),
  );
  await page.evaluate(`__media.make("photo", ${PHOTO_BYTES}, 2)`);
  let photoId = 1;
  if (sendPhoto) {
    const sent = await page.evaluate(`__media.sendPhoto("photo", ${JSON.stringify(peer)})`);
    if (sent.status !== 200) throw new Error(`the photo was not sent: ${sent.text}`);
    photoId = JSON.parse(sent.text).id;
  }
  return { up, down, videoId: id, photoId };
}

function photoReads(page, peer, id, count = PHOTO_READS) {
  const args = JSON.stringify({ peer, id });
  return rounds(count, () => page.evaluate(`__media.media(${args}, "photo")`));
}

function findFile(dir, suffix) {
  for (const entry of readdirSync(dir, { withFileTypes: true, recursive: true })) {
    if (entry.isFile() && entry.name.endsWith(suffix))
      return path.join(entry.parentPath ?? entry.path, entry.name);
  }
  return null;
}

async function login(server, nickname) {
  const answer = execFileSync(
    "curl",
    [
      "-sS",
      "--fail",
      "--cacert",
      server.caFile,
      "-H",
      "Content-Type: application/json",
      "--data-binary",
      JSON.stringify({ nickname, password: `password-${nickname}` }),
      `${server.url}/auth/login`,
    ],
    { encoding: "utf8" },
  );
  const token = JSON.parse(answer).token;
  if (!token) throw new Error(`no token in the login answer: ${answer}`);
  return token;
}

// curl's own time for one exchange with the fake server through TLS on loopback, the answer to /dev/null:
// `extra` gives the request ("-X POST --data-binary @FILE ..."), `sizeField` which size to check.
function curlMs(server, token, route, extra, sizeField, size) {
  const out = execFileSync(
    "curl",
    [
      "-sS",
      "--fail",
      "--cacert",
      server.caFile,
      "-H",
      `Authorization: Bearer ${token}`,
      ...extra,
      "-o",
      "/dev/null",
      "-w",
      `%{time_total} %{${sizeField}}`,
      `${server.url}${route}`,
    ],
    { encoding: "utf8" },
  );
  const [seconds, got] = out.trim().split(" ").map(Number);
  if (got !== size) throw new Error(`curl moved ${got} bytes, not ${size}`);
  return seconds * 1000;
}

// The page's video bytes (seed 1) framed as the page frames them, in a file for curl to send.
function framedFile(file) {
  const video = Buffer.alloc(VIDEO_BYTES);
  let x = 1;
  for (let i = 0; i < video.length; i++) {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    video[i] = x & 255;
  }
  const header = Buffer.from(
    JSON.stringify({
      client_id: crypto.randomUUID(),
      body: "",
      reply_to: null,
      name: "video.mp4",
      video_type: "video/mp4",
    }),
  );
  const length = Buffer.alloc(4);
  length.writeUInt32BE(header.length);
  const body = Buffer.concat([length, header, video]);
  writeFileSync(file, body);
  return body.length;
}

function nodeReads(file) {
  const times = [];
  for (let i = 0; i < PHOTO_READS; i++) {
    const t = process.hrtime.bigint();
    readFileSync(file);
    times.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  return times;
}

const context = { diagnostic: (text) => console.error(text) };
const figures = {};
const scratch = mkdtempSync(path.join(os.tmpdir(), "korvel-media-bench-"));
try {
  await withServer(context, async ({ server, dir, startHost }) => {
    const hosts = [];
    for (const [i, nickname] of ["media_anna", "media_boris"].entries()) {
      const extra = { XDG_CACHE_HOME: path.join(dir, `cache-${i}`) };
      hosts.push(await startHost({ dataDir: path.join(dir, `data-${i}`), extra }));
      hosts[i].user = await signUp(hosts[i], server.invites[i], nickname, { avatar: i + 2 });
    }
    const [hostA, hostB] = hosts;
    await befriend(hostA, hostA.user, hostB, hostB.user);
    await hostB.dispose();
    const peer = hostB.user.id;
    const browser = browserOf(hostA.child.pid);

    const page = await hostPage(hostA);
    const profile = (name, body) => profiled(hostA.child.pid, name, body);
    const host = await transfers(page, peer, { sendPhoto: true, profile });
    figures.host = host;

    const token = await login(server, "media_anna");
    const mediaPath = `/chats/${peer}/${host.videoId}/media`;
    const framed = path.join(scratch, "video.framed");
    const framedBytes = framedFile(framed);
    const upload = [
      "-X",
      "POST",
      "-H",
      "Content-Type: application/octet-stream",
      "--data-binary",
      `@${framed}`,
    ];
    figures.curlDown = [];
    figures.curlUp = [];
    for (let i = 0; i < ROUNDS; i++) {
      figures.curlDown.push(curlMs(server, token, mediaPath, [], "size_download", VIDEO_BYTES));
      figures.curlUp.push(curlMs(server, token, `/chats/${peer}`, upload, "size_upload", framedBytes));
    }

    // The first view fetches the photo and stores it; the timed ones must all come from the disk.
    const photoPath = `/v1/chats/${peer}/${host.photoId}/media`;
    const asked = async () =>
      (await server.requests()).filter((r) => r.method === "GET" && r.path === photoPath).length;
    await photoReads(page, peer, host.photoId, 1);
    const askedBefore = await asked();
    figures.cached = await profile("photo", () => photoReads(page, peer, host.photoId));
    figures.askedDuring = (await asked()) - askedBefore;
    figures.askedFirst = askedBefore;

    // The same bytes as a file of their own: a cache hit rewrites the cached file's time, which would make
    // the browser refuse to read a File chosen before it.
    const cachedFile = findFile(path.join(dir, "cache-0"), ".img");
    if (!cachedFile) throw new Error("no photo in the disk cache");
    const photoFile = path.join(scratch, "photo.png");
    copyFileSync(cachedFile, photoFile);
    const input = await page.cdp.send(
      "Runtime.evaluate",
      { expression: "__media.fileInput()" },
      page.session,
    );
    await page.cdp.send(
      "DOM.setFileInputFiles",
      { files: [photoFile], objectId: input.result.objectId },
      page.session,
    );
    await page.evaluate("window.__chosen = document.querySelector('input[type=file]')");
    figures.fileReads = await rounds(PHOTO_READS, () =>
      page.evaluate(`__media.readChosen(__chosen, "photo")`),
    );
    figures.nodeReads = nodeReads(photoFile);
    // Closed as the page's close button closes it (Playwright, which the harness would close it with, is gone);
    // the page goes with it, so the call gets no answer.
    page
      .evaluate(
        `fetch("http://ipc.localhost/${encodeURIComponent("plugin:window|close")}", {method: "POST",
      headers: {"Content-Type": "application/json"}, body: '{"label":"main"}'})`,
      )
      .catch(() => {});
    await hostA.child.waitForExit(15_000).catch(() => {});
    page.cdp.close();
    await hostA.dispose();

    const bareProfile = mkdtempSync(path.join(scratch, "bare-"));
    const bare = await BareBrowser.start(
      browser.exe,
      bareArgs(browser.args, bareProfile),
      bareEnvironment(bareProfile),
      scratch,
    );
    try {
      const barePage = { evaluate: (e) => bare.evaluate(e) };
      figures.bare = await transfers(barePage, peer, { sendPhoto: false });
      figures.bareDownMarks = bare.marks.splice(0);
      bare.file = photoFile;
      figures.bareCached = await photoReads(barePage, peer, 1);
      figures.bareCachedMarks = bare.marks.splice(0);
    } finally {
      await bare.close();
    }
  });
} finally {
  rmSync(scratch, { recursive: true, force: true });
}

const ms = (rs) => median(rs.map((r) => (typeof r === "number" ? r : r.ms)));
const mibps = (t, bytes) => bytes / MIB / (t / 1000);
const line = (name, t, bytes) =>
  `  ${name.padEnd(52)} ${t.toFixed(t < 100 ? 2 : 0).padStart(8)} ms` +
  (bytes ? `   ${mibps(t, bytes).toFixed(0).padStart(5)} MiB/s` : "");
const ratio = (name, a, b, aim) =>
  `  ${name.padEnd(52)} ${(a / b).toFixed(2).padStart(8)} x   aim <= ${aim} x: ${a / b <= aim ? "met" : "MISSED"}`;

// The host's exchange with the server is in its figure and not in the bare client's; curl's time for the
// same exchange taken out is an estimate of the host's own share.
const estimate = (way, hostMs, curlMs, bareMs) =>
  `  ${`${way}: host less curl's time, against the bare client`.padEnd(52)} ${((hostMs - curlMs) / bareMs)
    .toFixed(2)
    .padStart(8)} x   (an estimate of the host's own share)`;

const { host, bare, curlDown, curlUp, cached, fileReads, nodeReads: nodeTimes, bareCached } = figures;
const hostUp = ms(host.up);
const bareUp = ms(bare.up);
const hostDown = ms(host.down);
const bareDown = ms(bare.down);
console.log(
  `media: 50 MiB each way, median of ${ROUNDS}, timed in the page from the call to its answer read whole`,
);
console.log(line("host, chat_send_file up (to the fake server)", hostUp, VIDEO_BYTES));
console.log(line("bare DevTools client, the same upload", bareUp, VIDEO_BYTES));
console.log(ratio("up: host against the bare client", hostUp, bareUp, AIM_TRANSFER));
console.log(line("curl, the same framed body up the chat route (reference)", ms(curlUp), VIDEO_BYTES));
console.log(estimate("up", hostUp, ms(curlUp), bareUp));
console.log(line("host, chat_media of the video down (video true)", hostDown, VIDEO_BYTES));
console.log(line("bare DevTools client, the same answer", bareDown, VIDEO_BYTES));
console.log(ratio("down: host against the bare client", hostDown, bareDown, AIM_TRANSFER));
console.log(line("curl, the same 50 MiB from the media route (reference)", ms(curlDown), VIDEO_BYTES));
console.log(estimate("down", hostDown, ms(curlDown), bareDown));
console.log(`media: a cached 4 MiB photo shown again, median of ${PHOTO_READS}`);
console.log(line("host, chat_media from the disk cache", ms(cached), PHOTO_BYTES));
console.log(line("the page reading the same bytes from a file (File)", ms(fileReads), PHOTO_BYTES));
console.log(ratio("cached photo: host against the page's own read", ms(cached), ms(fileReads), AIM_PHOTO));
console.log(line("Node reading the same file (reference)", ms(nodeTimes), PHOTO_BYTES));
console.log(line("bare DevTools client answering from the file (reference)", ms(bareCached), PHOTO_BYTES));
console.log(
  `  the server's media route asked: ${figures.askedFirst} time(s) for the first view, ` +
    `${figures.askedDuring} during the ${PHOTO_READS} timed views`,
);

// Where a bare chat_media call's time goes, from the page's call to its bytes in the page.
function legs(title, results, marks) {
  const parts = results.map((r, i) => ({
    request: marks[i].paused - r.start,
    read: marks[i].read - marks[i].paused,
    write: marks[i].written - marks[i].read,
    browser: r.end - marks[i].written,
  }));
  const m = (key) => median(parts.map((p) => p[key])).toFixed(1);
  console.log(
    `  ${title}: the request to the client ${m("request")} ms, its bytes read ${m("read")} ms, ` +
      `encoded and in the pipe ${m("write")} ms, the browser to the bytes in the page ${m("browser")} ms`,
  );
}
console.log("media: where the bare client's time goes (medians)");
legs("50 MiB down", bare.down, figures.bareDownMarks);
legs("4 MiB photo from the file", bareCached, figures.bareCachedMarks);

// "std::basic_string<char, ...>::push_back" as "std::basic_string::push_back".
function withoutTemplates(name) {
  let out = name;
  for (let before = ""; before !== out;) {
    before = out;
    out = out.replace(/<[^<>]*>/g, "");
  }
  return out;
}

// The host's busiest functions in each sampled measurement.
if (PERF_DIR) {
  for (const name of ["up", "down", "photo"]) {
    const report = execFileSync(
      "perf",
      ["report", "-i", path.join(PERF_DIR, `${name}.data`), "--stdio", "--no-children", "-n", "-g", "none"],
      { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] },
    );
    const top = report
      .split("\n")
      .filter((l) => /^\s+[\d.]+%/.test(l))
      .slice(0, 8);
    console.log(`media: the host's samples while "${name}" ran (perf, ${PERF_DIR}/${name}.data)`);
    for (const l of top) console.log(`  ${withoutTemplates(l.trim().replace(/\s+/g, " ")).slice(0, 120)}`);
  }
}
