// Files for the attachment tests, made at test time: a real PNG, a real WebM video the browser recorded and
// padded to any size, and random bytes under a name of no media type.

import { randomBytes } from "node:crypto";
import { writeFileSync } from "node:fs";

import { encodePng } from "./screen.mjs";

// A width x height RGB picture of a gradient, so that a decoded photo has a natural size to check.
export function pngBytes(width, height) {
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 3;
      rgb[o] = (x * 255) / width;
      rgb[o + 1] = (y * 255) / height;
      rgb[o + 2] = 160;
    }
  }
  return encodePng({ width, height, rgb });
}

// A short VP8 WebM of a moving square, recorded by the page's own browser from a canvas.
export async function recordWebm(page, ms = 1500) {
  const base64 = await page.evaluate(async (ms) => {
    const canvas = document.createElement("canvas");
    canvas.width = 320;
    canvas.height = 240;
    const g = canvas.getContext("2d");
    let frame = 0;
    const draw = setInterval(() => {
      g.fillStyle = "#123";
      g.fillRect(0, 0, 320, 240);
      g.fillStyle = "#7df";
      g.fillRect((frame++ * 8) % 300, 100, 20, 20);
    }, 33);
    const recorder = new MediaRecorder(canvas.captureStream(30), { mimeType: "video/webm;codecs=vp8" });
    const parts = [];
    recorder.ondataavailable = (e) => parts.push(e.data);
    const stopped = new Promise((resolve) => (recorder.onstop = resolve));
    recorder.start();
    await new Promise((resolve) => setTimeout(resolve, ms));
    recorder.stop();
    await stopped;
    clearInterval(draw);
    const bytes = new Uint8Array(await new Blob(parts).arrayBuffer());
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, ms);
  return Buffer.from(base64, "base64");
}

// The video grown to `total` bytes by an EBML Void element at its end, which every WebM reader skips.
export function padWebm(video, total) {
  const room = total - video.length - 9;
  if (room < 0) throw new Error(`a ${video.length}-byte video cannot be padded to ${total}`);
  const head = Buffer.alloc(9);
  head[0] = 0xec; // Void
  head[1] = 0x01; // an 8-byte size
  head.writeUIntBE(Math.floor(room / 2 ** 32), 2, 3);
  head.writeUInt32BE(room % 2 ** 32, 5);
  return Buffer.concat([video, head, Buffer.alloc(room)]);
}

export function writeRandomFile(file, bytes) {
  const data = randomBytes(bytes);
  writeFileSync(file, data);
  return data;
}
