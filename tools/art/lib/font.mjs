// Builds the pixel font from the bitmap glyph table: parses each glyph's rows into lit cells, traces them
// into outlines and maps every character (and the lower case form of every letter) onto its glyph.

import { traceOutlines } from "./outline.mjs";
import { buildTrueType } from "./ttf.mjs";

const CAP_ROWS = 7;

// "rows/rows/...:N" -> { width, cells: [[x, y]] } with y counted up from the baseline.
export function parseGlyph(spec) {
  const [body, below = "0"] = spec.split(":");
  const rows = body.split("/");
  const descent = Number(below);
  const width = rows[0].length;
  if (rows.some((r) => r.length !== width)) throw new Error(`glyph rows of unequal width: ${spec}`);
  if (rows.length < CAP_ROWS + descent) throw new Error(`glyph shorter than the capitals: ${spec}`);
  const top = rows.length - descent - 1; // y of the first row
  const cells = [];
  rows.forEach((row, i) => {
    [...row].forEach((ch, x) => {
      if (ch === "x") cells.push([x, top - i]);
    });
  });
  return { width, cells };
}

export function buildPixelFont(table) {
  const { glyphs, sameAs, cell, metrics, spaceWidth } = table;
  const fontGlyphs = [];
  const cmap = new Map();
  const indexOfChar = new Map();

  const addGlyph = (spec) => {
    const { width, cells } = parseGlyph(spec);
    fontGlyphs.push({ contours: traceOutlines(cells, cell), advance: (width + 1) * cell });
    return fontGlyphs.length - 1;
  };

  addGlyph(glyphs.notdef);
  fontGlyphs.push({ contours: [], advance: (spaceWidth + 1) * cell });
  cmap.set(0x20, 1);
  cmap.set(0xa0, 1); // no-break space

  for (const [ch, spec] of Object.entries(glyphs)) {
    if (ch === "notdef") continue;
    indexOfChar.set(ch, addGlyph(spec));
  }
  for (const [ch, other] of Object.entries(sameAs)) indexOfChar.set(ch, indexOfChar.get(other));

  for (const [ch, index] of indexOfChar) {
    cmap.set(ch.codePointAt(0), index);
    const lower = ch.toLowerCase();
    if (lower !== ch && [...lower].length === 1) cmap.set(lower.codePointAt(0), index);
  }

  const bytes = buildTrueType({
    ...metrics,
    names: {
      1: "Korvel Grid",
      2: "Regular",
      3: "Korvel Grid Regular 1.000",
      4: "Korvel Grid Regular",
      5: "Version 1.000",
      6: "KorvelGrid-Regular",
    },
    glyphs: fontGlyphs,
    cmap,
    weightClass: 400,
    vendor: "KRVL",
    // Basic Latin, Latin-1 Supplement, Cyrillic, General Punctuation; code pages 1252 and 1251.
    unicodeRanges: [(1 << 0) | (1 << 1) | (1 << 9) | (1 << 31), 0, 0, 0],
    codePages: [(1 << 0) | (1 << 2), 0],
  });
  return { bytes, cmap };
}
