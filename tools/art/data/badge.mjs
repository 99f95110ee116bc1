// The product badge: the emblem and "KORVEL ZARI" in the pixel font's glyphs at three cells a glyph cell,
// on a bevelled plate like the window frame's. "ZARI" takes the ice accent, as it does in the window bar.

import { emblemPalette, emblemRows, OUTLINE } from "./emblem.mjs";

// A rectangle whose corners are cut in pixel steps, like the frame of the window.
const plate = (x, y, w, h, colour) => [
  ["rect", x + 4, y, w - 8, h, colour],
  ["rect", x + 2, y + 1, w - 4, h - 2, colour],
  ["rect", x + 1, y + 2, w - 2, h - 4, colour],
  ["rect", x, y + 4, w, h - 8, colour],
];

const FACE = "#0c2140";
const SCAN = "#0a1c37";
const SCALE = 3;
const TEXT_TOP = 15;

const words = [
  { text: "KORVEL", x: 45, light: "#ffffff", main: "#dcefff", shade: "#a6c8e6" },
  { text: "ZARI", x: 165, light: "#c2f3ff", main: "#72d9f5", shade: "#3aa6cf" },
];

export const pictures = [
  {
    file: "badge.svg",
    grid: [238, 52],
    size: [238, 52],
    shapes: [
      ...plate(0, 2, 238, 48, OUTLINE),
      ...plate(1, 3, 234, 44, "#58b7d6"),
      ...plate(3, 5, 234, 44, "#154a6b"),
      ...plate(3, 5, 232, 41, "#2b90b2"),
      ...plate(5, 7, 228, 37, "#173a5e"),
      ...plate(6, 8, 226, 35, FACE),
      ...Array.from({ length: 12 }, (_, i) => ["swap", 6, 9 + i * 3, 226, 1, FACE, SCAN]),
      ["rows", 11, 13, emblemRows, emblemPalette],
      ...words.map((w) => ["text", w.x, TEXT_TOP + SCALE, w.text, SCALE, OUTLINE]),
      ...words.map((w) => ["text", w.x, TEXT_TOP, w.text, SCALE, w.main]),
      ["outline", ["#ffffff", "#dcefff", "#72d9f5", ...Object.values(emblemPalette)], true, OUTLINE],
      ...words.flatMap((w) => [
        ["swap", w.x, TEXT_TOP, 120, 3, w.main, w.light],
        ["swap", w.x, TEXT_TOP + 15, 120, 6, w.main, w.shade],
      ]),
    ],
  },
];
