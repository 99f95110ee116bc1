// A rooftop seen from above: a parapet around tar paper, a water tank on legs, a fan unit, the stair exit
// with a lit door, a skylight, vents and a radio mast with a red light.

const OUTLINE = "#071329";
const TAR = "#1b3355";

export const pictures = [
  {
    file: "roof.svg",
    grid: [96, 64],
    size: [192, 128],
    shapes: [
      ["rect", 1, 9, 94, 54, OUTLINE],
      ["rect", 2, 10, 92, 52, "#3b6a93"],
      ["rect", 2, 10, 92, 2, "#5d8fb8"],
      ["rect", 4, 13, 88, 47, "#152a47"],
      ["rect", 5, 14, 86, 45, TAR],
      ...Array.from({ length: 11 }, (_, i) => ["swap", 5, 16 + i * 4, 86, 1, TAR, "#18304f"]),
      // skylight
      ["rect", 8, 44, 18, 11, OUTLINE],
      ["rect", 9, 45, 16, 9, "#2b90b2"],
      ["rect", 10, 46, 6, 3, "#72d9f5"],
      ["rect", 17, 46, 7, 3, "#58b7d6"],
      ["rect", 10, 50, 6, 3, "#58b7d6"],
      ["rect", 17, 50, 7, 3, "#72d9f5"],
      // water tank on legs
      ["rect", 14, 30, 2, 8, OUTLINE],
      ["rect", 28, 30, 2, 8, OUTLINE],
      ["disc", 22, 25, 9.5, OUTLINE],
      ["disc", 22, 25, 8.5, "#3a5f86"],
      ["ring", 22, 25, 8.5, 7.4, "#4f7aa3"],
      ["ring", 22, 25, 4.5, 3.5, "#2c4c70"],
      ["rect", 17, 19, 4, 1, "#7ea8cc"],
      // fan unit
      ["rect", 54, 16, 18, 14, OUTLINE],
      ["rect", 55, 17, 16, 12, "#56708f"],
      ["rect", 55, 17, 16, 1, "#7d97b3"],
      ["disc", 63, 23, 5, "#23364f"],
      ["disc", 63, 23, 1.2, "#9bb3cc"],
      ["line", 60, 20, 66, 26, "#3e5674"],
      ["line", 66, 20, 60, 26, "#3e5674"],
      // stair exit with a lit door
      ["rect", 38, 38, 20, 16, OUTLINE],
      ["rect", 39, 39, 18, 14, "#2a466a"],
      ["rect", 39, 39, 18, 2, "#40658f"],
      ["rect", 45, 44, 6, 9, "#ffcc72"],
      ["rect", 45, 44, 6, 2, "#fff1ba"],
      ["rect", 42, 53, 12, 3, "#ffcc7240"],
      // vents
      ...[
        [78, 44],
        [84, 50],
        [70, 52],
      ].flatMap(([x, y]) => [
        ["disc", x, y, 2.6, OUTLINE],
        ["disc", x, y, 1.6, "#7d97b3"],
        ["rect", Math.floor(x) - 1, Math.floor(y) - 1, 1, 1, "#b9cde0"],
      ]),
      // mast
      ["rect", 82, 4, 1, 32, "#7d97b3"],
      ["line", 78, 36, 82, 20, "#50698a"],
      ["line", 86, 36, 82, 20, "#50698a"],
      ["rect", 80, 10, 5, 1, "#7d97b3"],
      ["rect", 81, 2, 3, 3, "#ff655c"],
      ["rect", 82, 3, 1, 1, "#ffd0c8"],
    ],
  },
];
