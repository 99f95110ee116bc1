// A private X server for the headful tests, and what a person at it would see: the windows mapped on it and
// the pixels under one of them (through korvel-x11-probe, which ctest hands in as KORVEL_E2E_X11_PROBE).

import { execFile, spawn } from "node:child_process";
import { readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import zlib from "node:zlib";

import { sleep } from "./processes.mjs";

const run = promisify(execFile);

function probe() {
  const binary = process.env.KORVEL_E2E_X11_PROBE;
  if (!binary) throw new Error("KORVEL_E2E_X11_PROBE must name the built korvel-x11-probe (ctest sets it)");
  return binary;
}

// Starts `Xvfb -displayfd`, which picks a free display itself; no window manager, so every window the
// browser maps is a top-level window of its own.
export async function startDisplay({ width = 1600, height = 1000 } = {}) {
  const child = spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", `${width}x${height}x24`, "-nolisten", "tcp"],
    {
      stdio: ["ignore", "ignore", "pipe", "pipe"],
    },
  );
  let text = "";
  child.stdio[3].on("data", (chunk) => {
    text += chunk.toString();
  });
  const deadline = Date.now() + 10_000;
  while (!text.includes("\n")) {
    if (child.exitCode !== null || Date.now() > deadline) {
      child.kill();
      throw new Error("Xvfb did not report a display");
    }
    await sleep(20);
  }
  return new Screen(child, `:${text.trim()}`);
}

class Screen {
  constructor(child, name) {
    this.child = child;
    this.name = name;
  }

  async probe(...args) {
    const { stdout } = await run(probe(), args, { env: { DISPLAY: this.name }, maxBuffer: 1 << 20 });
    return stdout;
  }

  // Every mapped top-level window: {id, x, y, width, height, override_redirect, pid, class, name}.
  async windows() {
    return JSON.parse(await this.probe("windows"));
  }

  // The screen under the window: {width, height, rgb} with 3 bytes a pixel.
  async capture(id) {
    const file = path.join(os.tmpdir(), `korvel-capture-${process.pid}-${id}.ppm`);
    try {
      await this.probe("capture", String(id), file);
      return readPpm(readFileSync(file));
    } finally {
      rmSync(file, { force: true });
    }
  }

  async stop() {
    if (this.child.exitCode !== null) return;
    const exited = new Promise((resolve) => this.child.once("exit", resolve));
    this.child.kill("SIGTERM");
    await exited;
  }
}

function readPpm(buffer) {
  const header = buffer
    .subarray(0, 64)
    .toString("latin1")
    .match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error("the capture is no binary PPM");
  const [whole, width, height] = header;
  return { width: Number(width), height: Number(height), rgb: buffer.subarray(whole.length) };
}

// An 8-bit RGB or RGBA PNG, as the browser's screenshots are, into 3 bytes a pixel.
export function decodePng(buffer) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString("latin1", at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8];
      channels = { 2: 3, 6: 4 }[body[9]];
      if (depth !== 8 || !channels || body[12] !== 0)
        throw new Error("not an 8-bit RGB(A) PNG without interlace");
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= channels ? rows[y * stride + x - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      rows[y * stride + x] = value & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) rows.copy(rgb, i * 3, i * channels, i * channels + 3);
  return { width, height, rgb };
}

// The share of pixels whose colour differs noticeably between two images of the same size.
export function differingShare(a, b) {
  if (a.width !== b.width || a.height !== b.height) return 1;
  let differing = 0;
  for (let i = 0; i < a.width * a.height; i++) {
    const o = i * 3;
    const d = Math.max(
      Math.abs(a.rgb[o] - b.rgb[o]),
      Math.abs(a.rgb[o + 1] - b.rgb[o + 1]),
      Math.abs(a.rgb[o + 2] - b.rgb[o + 2]),
    );
    if (d > 24) differing++;
  }
  return differing / (a.width * a.height);
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, "latin1");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

// {width, height, rgb} as a PNG, for a person to look at.
export function encodePng({ width, height, rgb }) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", zlib.deflateSync(raw)),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}
