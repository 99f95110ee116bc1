#!/usr/bin/env node
// Writes every picture and the pixel font of the page into web/public/art/ from the data files beside this
// script. Run `node tools/art/generate.mjs` after changing a data file and commit the written files with it;
// `--out DIR` writes somewhere else (to compare two runs, for instance). The output depends on the data only,
// so two runs give the same bytes.

import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { Canvas } from "./lib/canvas.mjs";
import { paintShapes } from "./lib/shapes.mjs";
import { toSvg } from "./lib/svg.mjs";
import { buildPixelFont } from "./lib/font.mjs";
import { renderCity } from "./lib/city.mjs";
import { encodeIndexedPng } from "./lib/png.mjs";
import * as glyphTable from "./data/glyphs.mjs";
import { city } from "./data/city.mjs";

const here = dirname(fileURLToPath(import.meta.url));
export const families = [
  "icons",
  "emblem",
  "badge",
  "radar",
  "voice",
  "platform",
  "skyline",
  "roof",
  "avatars",
];

function parseArgs(argv) {
  const args = { out: resolve(here, "../../web/public/art") };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === "--out" && argv[i + 1]) args.out = resolve(argv[++i]);
    else throw new Error(`unknown argument "${argv[i]}" (usage: generate.mjs [--out DIR])`);
  }
  return args;
}

export async function generate(out) {
  mkdirSync(out, { recursive: true });
  const written = [];
  const write = (file, bytes) => {
    writeFileSync(join(out, file), bytes);
    written.push([file, bytes.length]);
  };

  for (const family of families) {
    const { pictures } = await import(`./data/${family}.mjs`);
    for (const picture of pictures) {
      const canvas = new Canvas(...picture.grid);
      try {
        paintShapes(canvas, picture.shapes);
      } catch (error) {
        throw new Error(`${picture.file}: ${error.message}`);
      }
      write(picture.file, toSvg(canvas, picture.size));
    }
  }

  const { width, height, indices, palette } = renderCity(city);
  write("city.png", encodeIndexedPng(width, height, indices, palette));
  write("grid.ttf", buildPixelFont(glyphTable).bytes);
  return written;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const { out } = parseArgs(process.argv.slice(2));
  const written = await generate(out);
  for (const [file, size] of written) console.log(`${file.padEnd(14)} ${String(size).padStart(7)} bytes`);
  console.log(`${written.length} files written to ${out}`);
}
