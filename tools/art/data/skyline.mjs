// The skyline strip: two rows of building silhouettes, the far one lighter, the near one with a lit roof
// edge, scattered lit windows and two masts with red lights. Each building is [left, width, roof row].

const FAR = "#0f2a4a";
const NEAR = "#0a1c36";

const far = [
  [0, 14, 20],
  [12, 10, 14],
  [22, 16, 24],
  [36, 8, 10],
  [44, 18, 18],
  [60, 12, 26],
  [70, 10, 8],
  [80, 20, 16],
  [98, 12, 22],
  [108, 14, 12],
  [120, 18, 20],
  [136, 10, 6],
  [144, 16, 16],
];
const near = [
  [0, 18, 30],
  [16, 12, 24],
  [28, 20, 34],
  [46, 10, 20],
  [54, 16, 28],
  [68, 14, 18],
  [82, 12, 30],
  [92, 20, 22],
  [110, 10, 32],
  [118, 16, 26],
  [132, 12, 20],
  [142, 18, 30],
];
const masts = [
  [73, 8],
  [139, 6],
];

export const pictures = [
  {
    file: "skyline.svg",
    grid: [160, 48],
    size: [320, 96],
    shapes: [
      ...far.map(([x, w, top]) => ["rect", x, top, w, 48 - top, FAR]),
      ...far.map(([x, w, top], i) => [
        "windows",
        x + 1,
        top + 2,
        w - 2,
        46 - top,
        2,
        3,
        0.14,
        100 + i,
        "#2f5f8e",
      ]),
      ...masts.flatMap(([x, top]) => [
        ["rect", x, top - 6, 1, 6, FAR],
        ["rect", x, top - 7, 1, 1, "#ff655c"],
      ]),
      ...near.map(([x, w, top]) => ["rect", x, top, w, 48 - top, NEAR]),
      ...near.map(([x, w, top]) => ["rect", x, top, w, 1, "#1d4d73"]),
      ...near.map(([x, w, top], i) => [
        "windows",
        x + 2,
        top + 3,
        w - 3,
        45 - top,
        3,
        3,
        0.3,
        200 + i,
        "#ffcc72",
      ]),
      ...near.map(([x, w, top], i) => [
        "windows",
        x + 3,
        top + 4,
        w - 4,
        44 - top,
        4,
        3,
        0.12,
        300 + i,
        "#72d9f5",
      ]),
    ],
  },
];
