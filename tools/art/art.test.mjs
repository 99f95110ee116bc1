// Tests of the art generator: run with `node --test tools/art/`.

import { test } from "node:test";
import assert from "node:assert/strict";
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { inflateSync } from "node:zlib";

import { families, generate } from "./generate.mjs";
import { Canvas } from "./lib/canvas.mjs";
import { paintShapes } from "./lib/shapes.mjs";
import { toSvg } from "./lib/svg.mjs";
import { traceOutlines } from "./lib/outline.mjs";
import { buildPixelFont, parseGlyph } from "./lib/font.mjs";
import { encodeIndexedPng } from "./lib/png.mjs";
import { renderCity } from "./lib/city.mjs";
import { readCmap, readTables } from "./lib/read-font.mjs";
import { collectSourceTexts, pixelSelectors } from "./lib/pixel-texts.mjs";
import { missingCharacters } from "./check-font.mjs";
import * as glyphTable from "./data/glyphs.mjs";
import { city } from "./data/city.mjs";

const here = dirname(fileURLToPath(import.meta.url));

// Shoelace area; positive for anticlockwise contours in y-up coordinates.
const signedArea = (contour) =>
  contour.reduce((sum, [x, y], i) => {
    const [nx, ny] = contour[(i + 1) % contour.length];
    return sum + (x * ny - nx * y);
  }, 0) / 2;

test("outlines run clockwise around strokes and anticlockwise around holes", () => {
  const ring = [];
  for (let y = 0; y < 3; y++) for (let x = 0; x < 3; x++) if (x !== 1 || y !== 1) ring.push([x, y]);
  const contours = traceOutlines(ring, 1);
  assert.equal(contours.length, 2);
  assert.deepEqual(
    contours.map(signedArea).sort((a, b) => a - b),
    [-9, 1],
  );

  // Cells touching only at a corner stay two separate squares, not one contour through the corner.
  const diagonal = traceOutlines(
    [
      [0, 0],
      [1, 1],
    ],
    1,
  );
  assert.deepEqual(diagonal.map(signedArea), [-1, -1]);
  assert.ok(diagonal.every((c) => c.length === 4));
});

test("every glyph's outline covers exactly its lit cells", () => {
  for (const [ch, spec] of Object.entries(glyphTable.glyphs)) {
    const { cells } = parseGlyph(spec);
    const area = traceOutlines(cells, 1).reduce((sum, c) => sum + signedArea(c), 0);
    assert.equal(area, -cells.length, `glyph ${ch}`);
  }
});

test("the font's tables check out and its cmap holds every glyph and lower case letter", () => {
  const { bytes } = buildPixelFont(glyphTable);
  const sum = (buf) => {
    const padded = Buffer.concat([buf, Buffer.alloc((4 - (buf.length % 4)) % 4)]);
    let s = 0;
    for (let i = 0; i < padded.length; i += 4) s = (s + padded.readUInt32BE(i)) >>> 0;
    return s;
  };
  const tables = readTables(bytes);
  for (const tag of ["OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"]) {
    assert.ok(tables.has(tag), `table ${tag}`);
    const { data, checksum } = tables.get(tag);
    const expected =
      tag === "head"
        ? sum(Buffer.concat([data.subarray(0, 8), Buffer.alloc(4), data.subarray(12)]))
        : sum(data);
    assert.equal(checksum, expected, `checksum of ${tag}`);
  }
  assert.equal(sum(bytes), 0xb1b0afba, "whole-file checksum");

  const cmap = readCmap(bytes);
  const chars = [...Object.keys(glyphTable.glyphs), ...Object.keys(glyphTable.sameAs)].filter(
    (c) => c !== "notdef",
  );
  for (const ch of chars) {
    assert.ok(cmap.has(ch.codePointAt(0)), `character ${ch}`);
    const lower = ch.toLowerCase();
    if (lower !== ch)
      assert.equal(cmap.get(lower.codePointAt(0)), cmap.get(ch.codePointAt(0)), `lower case ${lower}`);
  }
  assert.equal(cmap.get("А".codePointAt(0)), cmap.get("A".codePointAt(0)), "Cyrillic А shares Latin A");
  assert.ok(cmap.has(0x20));
});

// Reads our own path data back into cells: "M x y" / "m dx dy" starts, then "h w v h h -w z".
function cellsOfSvg(svg, width) {
  const cells = new Map();
  for (const [, fill, opacity, d] of svg.matchAll(
    /<path fill="(#[0-9a-f]{6})"(?: fill-opacity="([\d.]+)")? d="([^"]+)"\/>/g,
  )) {
    const colour = opacity
      ? fill +
        Math.round(Number(opacity) * 255)
          .toString(16)
          .padStart(2, "0")
      : fill;
    let start = [0, 0];
    for (const [, cmd, a, b, w, h] of d.matchAll(/([Mm])(-?\d+)[ ]?(-?\d+)h(\d+)v(\d+)h-\d+z/g)) {
      start = cmd === "M" ? [Number(a), Number(b)] : [start[0] + Number(a), start[1] + Number(b)];
      for (let y = start[1]; y < start[1] + Number(h); y++) {
        for (let x = start[0]; x < start[0] + Number(w); x++) {
          const key = y * width + x;
          assert.ok(!cells.has(key), `cell ${x},${y} painted twice`);
          cells.set(key, colour);
        }
      }
    }
  }
  return cells;
}

test("every SVG draws exactly its canvas, one path per colour, on the cell grid", async () => {
  for (const family of families) {
    const { pictures } = await import(`./data/${family}.mjs`);
    for (const picture of pictures) {
      const canvas = new Canvas(...picture.grid);
      paintShapes(canvas, picture.shapes);
      const svg = toSvg(canvas, picture.size);
      assert.match(
        svg,
        new RegExp(`viewBox="0 0 ${picture.grid[0]} ${picture.grid[1]}" shape-rendering="crispEdges"`),
      );
      const cells = cellsOfSvg(svg, canvas.width);
      const fills = [...svg.matchAll(/fill="(#[0-9a-f]{6})"(?: fill-opacity="([\d.]+)")?/g)].map((m) => m[0]);
      assert.equal(new Set(fills).size, fills.length, `${picture.file}: a colour split over two paths`);
      canvas.cells.forEach((colour, i) => {
        const drawn = cells.get(i) ?? null;
        const want = colour && colour.length === 9 ? colour.toLowerCase() : colour;
        assert.equal(
          drawn,
          want,
          `${picture.file}: cell ${i % canvas.width},${Math.floor(i / canvas.width)}`,
        );
      });
    }
  }
});

test("the city PNG decodes back to the rendered pixels", () => {
  const picture = renderCity(city);
  const png = encodeIndexedPng(picture.width, picture.height, picture.indices, picture.palette);
  let at = 8;
  const idat = [];
  let header;
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString("ascii", at + 4, at + 8);
    if (type === "IHDR") header = png.subarray(at + 8, at + 8 + length);
    if (type === "IDAT") idat.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  assert.equal(header.readUInt32BE(0), picture.width);
  assert.equal(header[9], 3, "indexed colour");
  const raw = inflateSync(Buffer.concat(idat));
  const stride = picture.width + 1;
  let previous = Buffer.alloc(picture.width);
  for (let y = 0; y < picture.height; y++) {
    const type = raw[y * stride];
    const row = Buffer.alloc(picture.width);
    for (let x = 0; x < picture.width; x++) {
      const a = x > 0 ? row[x - 1] : 0;
      const b = previous[x];
      const c = x > 0 ? previous[x - 1] : 0;
      const p = a + b - c;
      const paeth =
        Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c)
          ? a
          : Math.abs(p - b) <= Math.abs(p - c)
            ? b
            : c;
      const predictor = [0, a, b, (a + b) >> 1, paeth][type];
      row[x] = (raw[y * stride + 1 + x] + predictor) & 0xff;
    }
    assert.deepEqual([...row], picture.indices.slice(y * picture.width, (y + 1) * picture.width), `row ${y}`);
    previous = row;
  }
});

test("two runs give the same bytes, and the committed art is what the data gives", async () => {
  const first = mkdtempSync(join(tmpdir(), "art-a-"));
  const second = mkdtempSync(join(tmpdir(), "art-b-"));
  try {
    const written = await generate(first);
    await generate(second);
    for (const [file] of written) {
      assert.ok(
        readFileSync(join(first, file)).equals(readFileSync(join(second, file))),
        `${file} differs between runs`,
      );
    }
    const committed = join(here, "../../web/public/art");
    if (existsSync(committed)) {
      for (const [file] of written) {
        const path = join(committed, file);
        assert.ok(
          existsSync(path),
          `${file} is missing from web/public/art: run node tools/art/generate.mjs`,
        );
        assert.ok(
          readFileSync(path).equals(readFileSync(join(first, file))),
          `${file} is stale: run node tools/art/generate.mjs`,
        );
      }
      const extra = readdirSync(committed).filter((f) => !written.some(([w]) => w === f));
      assert.deepEqual(extra, [], "files in web/public/art that the generator does not write");
    }
  } finally {
    rmSync(first, { recursive: true, force: true });
    rmSync(second, { recursive: true, force: true });
  }
});

test("Pixel elements are found through the style sheets and only their literal text counts", (t) => {
  const { tags, classes } = pixelSelectors([
    ":root { --pixel-font: Pixel, Inter, sans-serif; --text: Inter; }",
    "/* .commented { font-family: Pixel } */ h1 { font: 700 20px var(--pixel-font); }",
    "@media (max-width: 700px) { .rooftop > .tag:hover, .other { font-family: 'Pixel'; } }",
    ".plain { font-family: var(--text); } .pixelated { font-family: Pixelated; }",
  ]);
  assert.deepEqual([...tags], ["h1"]);
  assert.deepEqual([...classes].sort(), ["other", "tag"]);

  const web = join(here, "../../web");
  const ts = existsSync(join(web, "node_modules/typescript"));
  if (!ts) {
    t.skip("web dependencies are not installed");
    return;
  }
  const fixture = mkdtempSync(join(tmpdir(), "art-web-"));
  try {
    mkdirSync(join(fixture, "src"));
    writeFileSync(
      join(fixture, "src/theme.css"),
      ":root { --p: Pixel } h1 { font-family: var(--p) } .tag { font-family: Pixel }",
    );
    writeFileSync(
      join(fixture, "src/View.tsx"),
      `export const View = ({ n }: { n: number }) => (
        <main title="Не шрифт">
          <h1 aria-label="Тоже нет">Мой профиль</h1>
          <span className={"tag " + (n ? "x" : "y")}>{n > 1 ? "Ёлки" : \`Чат · \${n}\`}</span>
          <p>Обычный текст</p>
        </main>
      );`,
    );
    const { texts } = collectSourceTexts(fixture, web);
    assert.deepEqual(texts.map((x) => x.text).sort(), ["Ёлки", "Мой профиль", "Чат · "].sort());
  } finally {
    rmSync(fixture, { recursive: true, force: true });
  }
});

test("a character the font lacks is reported with where it is used; case does not matter", () => {
  const covered = readCmap(buildPixelFont(glyphTable).bytes);
  const missing = missingCharacters(
    [
      { text: "ёж и Ёж", from: "a" },
      { text: "Звезда ★", from: "b" },
    ],
    covered,
  );
  assert.deepEqual([...missing.keys()], ["★"]);
  assert.match(missing.get("★")[0], /^b: /);
});
