// The radar disc of the sign-in scene's corner, the map's mini map and the voice map: a bezel, range rings,
// a crosshair, a sweep fading behind its leading edge, tick marks, and a few blips in avatar tints.

const C = 34.5; // centre of the 69-cell grid, the middle of cell 34
const GRID_LINE = "#1c5b79";

// Sweep bands from the faint tail to the bright leading edge, in dial degrees.
const sweep = [
  [8, 22, "#0d3446"],
  [22, 34, "#0f3f50"],
  [34, 44, "#124b58"],
  [44, 52, "#155a62"],
  [52, 58, "#1a6c6c"],
  [58, 62, "#218478"],
];

const blips = [
  [46, 20, "#68e9a1", "#1f6a57"],
  [21, 44, "#fb706a", "#6a3344"],
  [49, 47, "#ffc367", "#6b5436"],
  [23, 19, "#a0a9fe", "#3c4272"],
];

export const pictures = [
  {
    file: "radar.svg",
    grid: [69, 69],
    size: [138, 138],
    shapes: [
      ["disc", C, C, 34.6, "#071329"],
      ["ring", C, C, 33.6, 31.4, "#2b6f93"],
      ["wedge", C, C, 33.6, 292, 68, 32.4, "#68c5df"],
      ["wedge", C, C, 33.6, 112, 248, 32.4, "#154a6b"],
      ["disc", C, C, 31.4, "#071329"],
      ["disc", C, C, 30.5, "#0a2136"],
      ["disc", C, C, 21, "#0b263c"],
      ["disc", C, C, 11, "#0c2a42"],
      ...sweep.map(([from, to, colour]) => ["wedge", C, C, 30.5, from, to, colour]),
      ["ring", C, C, 22.5, 21.5, GRID_LINE],
      ["ring", C, C, 14.5, 13.5, GRID_LINE],
      ["ring", C, C, 7, 6, GRID_LINE],
      ["rect", 34, 4, 1, 61, GRID_LINE],
      ["rect", 4, 34, 61, 1, GRID_LINE],
      ["ray", C, C, 62, 1, 30, "#7ff2cf"],
      ...Array.from({ length: 12 }, (_, i) => ["ray", C, C, i * 30, i % 3 === 0 ? 26 : 28, 30.4, "#3f95b5"]),
      ...blips.flatMap(([x, y, bright, dim]) => [
        ["disc", x, y, 2.4, dim],
        ["rect", x - 1, y - 1, 2, 2, bright],
      ]),
      ["rect", 33, 33, 3, 3, "#72d9f5"],
      ["rect", 34, 34, 1, 1, "#f5fbff"],
      ...[45, 135, 225, 315].map((a) => ["ray", C, C, a, 32.5, 32.5, "#9bddef"]),
    ],
  },
];
