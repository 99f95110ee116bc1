#!/usr/bin/env node
// Writes the window icon's pixel-art design into native/app/icon/app_icon_design.cpp, which the build
// compiles in; the host scales it to every size it hands the window manager.
//
//   node tools/app_icon/make-app-icon.mjs                 write the C++ source
//   node tools/app_icon/make-app-icon.mjs --check         exit 1 if the committed source is out of date
//   node tools/app_icon/make-app-icon.mjs --preview F.png also write a sheet of every size, for looking at
//
// Same input, same bytes: nothing depends on the time, the machine or the order of object keys.

import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { deflateSync } from "node:zlib";

const repo = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const target = join(repo, "native", "app", "icon", "app_icon_design.cpp");

// The app's night-blue tile with a light chat bubble, in the colours of the page's theme.
const palette = [
  [".", [0x00, 0x00, 0x00, 0x00]], // transparent
  ["o", [0x07, 0x0f, 0x21, 0xff]], // outline
  ["b", [0x42, 0x7a, 0x99, 0xff]], // bevel light
  ["s", [0x0b, 0x1a, 0x31, 0xff]], // bevel shade
  ["N", [0x13, 0x2b, 0x46, 0xff]], // navy face
  ["W", [0xde, 0xf2, 0xfc, 0xff]], // emblem
  ["I", [0x72, 0xd9, 0xf5, 0xff]], // ice
];

// Drawn for 16 px, where every pixel has to count.
const small = `
..oooooooooooo..
.obbbbbbbbbbbbo.
obbNNNNNNNNNNNso
obNNNNNNNNNNNNso
obNNooooooooNNso
obNoWWWWWWWWoNso
obNoWWWWWWWIoNso
obNoWNWNWNWIoNso
obNoWWWWWWWIoNso
obNoIIIIIIIIoNso
obNNoWooooooNNso
obNNoWoNNNNNNNso
obNNooNNNNNNNNso
obsNNNNNNNNNNsso
.obssssssssssso.
..oooooooooooo..
`;

// Drawn for 32 px and scaled by whole numbers for the larger sizes.
const large = `
................................
.....oooooooooooooooooooooo.....
...oobbbbbbbbbbbbbbbbbbbbbboo...
..obbNNNNNNNNNNNNNNNNNNNNNNbbo..
..obNNNNNNNNNNNNNNNNNNNNNNNNso..
.obNNNNNNNNNNNNNNNNNNNNNNINNNbo.
.obNNNNNNNNNNNNNNNNNNNNNIWINNso.
.obNNNNNNooooooooooooooNNNINNso.
.obNNNNooWWWWWWWWWWWWWWooNNNNso.
.obNNNNoWWWWWWWWWWWWWWWWoNNNNso.
.obNNNoWWWWWWWWWWWWWWWWWIoNNNso.
.obNNNoWWWWWWWWWWWWWWWWWIoNNNso.
.obNNNoWWWWWWWWWWWWWWWWWIoNNNso.
.obNNNoWWWNNWWWNNWWWNNWWIoNNNso.
.obNNNoWWWNNWWWNNWWWNNWWIoNNNso.
.obNNNoWWWWWWWWWWWWWWWWWIoNNNso.
.obNNNoWWWWWWWWWWWWWWWWWIoNNNso.
.obNNNoWWWWWWWWWWWWWWWWWIoNNNso.
.obNNNoWWWWWWWWWWWWWWWWWIoNNNso.
.obNNNNoWWWWWWWWWWWWWWWWoNNNNso.
.obNNNNooIIIIIIIIIIIIIIooNNNNso.
.obNNNNNoWWWWooooooooooNNNNNNso.
.obNNNNNoWWWoNNNNNNNNNNNNNNNNso.
.obNNNNNoWWoNNNNNNNNNNNNNNNNNso.
.obNNNNNoWoNNNNNNNNNNNNNNNNNNso.
.obNNNNNooNNNNNNNNNNNNNNNNNNNso.
.obNNNNNNNNNNNNNNNNNNNNNNNNNNso.
..obNNNNNNNNNNNNNNNNNNNNNNNNso..
..obsNNNNNNNNNNNNNNNNNNNNNNsso..
...oobsssssssssssssssssssssoo...
.....oooooooooooooooooooooo.....
................................
`;

function rows(name, text, side) {
  const lines = text.split("\n").filter((l) => l.length > 0);
  const keys = new Set(palette.map(([k]) => k));
  if (lines.length !== side) throw new Error(`${name}: ${lines.length} rows, not ${side}`);
  lines.forEach((line, i) => {
    if (line.length !== side) throw new Error(`${name}: row ${i} has ${line.length} pixels, not ${side}`);
    for (const c of line)
      if (!keys.has(c)) throw new Error(`${name}: row ${i} uses "${c}", not in the palette`);
  });
  return lines;
}

const designs = [
  ["kSmallDesign", rows("small", small, 16)],
  ["kLargeDesign", rows("large", large, 32)],
];

function cppSource() {
  const hex = (n) => `0x${n.toString(16).padStart(2, "0").toUpperCase()}`;
  const out = [];
  out.push("// Written by tools/app_icon/make-app-icon.mjs from the design there; do not edit.");
  out.push('#include "app/icon/app_icon_design.hpp"');
  out.push("");
  out.push("namespace korvel::app {");
  out.push("");
  out.push("// One row of pixels a line.");
  out.push("// clang-format off");
  out.push(`const std::array<PaletteEntry, ${palette.length}> kIconPalette{{`);
  for (const [key, [r, g, b, a]] of palette)
    out.push(`    {'${key}', {${[r, g, b, a].map(hex).join(", ")}}},`);
  out.push("}};");
  for (const [name, lines] of designs) {
    out.push("");
    out.push(`const std::array<std::string_view, ${lines.length}> ${name}{{`);
    for (const line of lines) out.push(`    "${line}",`);
    out.push("}};");
  }
  out.push("// clang-format on");
  out.push("");
  out.push("}  // namespace korvel::app");
  return out.join("\n") + "\n";
}

// A PNG sheet of the sizes the host uses, side by side on grey, each pixel drawn `zoom` times.
function previewPng(zoom) {
  const sizes = [
    [designs[0][1], 1],
    [designs[1][1], 1],
    [designs[0][1], 3],
    [designs[1][1], 2],
    [designs[1][1], 8],
  ];
  const colour = new Map(palette);
  const gap = 8;
  const width = sizes.reduce((w, [d, s]) => w + d.length * s * zoom + gap, gap);
  const height = 256 * zoom + 2 * gap;
  const px = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; i++) px.set([0x88, 0x88, 0x88, 0xff], i * 4);
  let left = gap;
  for (const [design, scale] of sizes) {
    const side = design.length * scale * zoom;
    for (let y = 0; y < side; y++) {
      for (let x = 0; x < side; x++) {
        const c = colour.get(design[Math.floor(y / scale / zoom)][Math.floor(x / scale / zoom)]);
        if (c[3] === 0) continue;
        px.set(c, ((gap + y) * width + left + x) * 4);
      }
    }
    left += side + gap;
  }
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) px.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([len, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(raw, { level: 9 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

const args = process.argv.slice(2);
const source = cppSource();
if (args[0] === "--check") {
  let present = "";
  try {
    present = readFileSync(target, "utf8");
  } catch {
    // missing counts as out of date
  }
  if (present !== source) {
    console.error(`${target} is out of date: run node tools/app_icon/make-app-icon.mjs`);
    process.exit(1);
  }
} else if (args[0] === "--preview" && args[1]) {
  writeFileSync(args[1], previewPng(1));
} else if (args.length === 0) {
  writeFileSync(target, source);
} else {
  console.error("usage: make-app-icon.mjs [--check | --preview FILE.png]");
  process.exit(2);
}
