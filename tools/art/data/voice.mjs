// The sound ring behind the sign-in scene's hero: a bright ring with an equaliser of short bars around it,
// a dashed inner ring and a faint glow, so the chosen figure stands in the middle of its own voice.

const C = 62; // centre of the 124-cell grid
const ICE = "#72d9f5";
const MINT = "#68e9a1";

// Bar lengths around the ring, one every 7.5 degrees: a repeating rise and fall like a level meter.
const levels = [2, 4, 6, 3, 5, 7, 4, 2, 3, 6, 4, 5];

export const pictures = [
  {
    file: "voice.svg",
    grid: [124, 124],
    size: [248, 248],
    shapes: [
      ["disc", C, C, 47.5, "#72d9f512"],
      ["ring", C, C, 61.8, 60.6, "#72d9f52e"],
      ...Array.from({ length: 48 }, (_, i) => {
        const length = levels[i % levels.length];
        return ["ray", C, C, i * 7.5, 54, 54 + length, i % 2 ? "#72d9f5a8" : "#68e9a1c8"];
      }),
      ["ring", C, C, 52.5, 49.5, ICE],
      ["wedge", C, C, 52.5, 300, 60, 51.5, "#c2f3ff"],
      ["ring", C, C, 49.5, 48.5, "#2b90b2"],
      ["dashRing", C, C, 45.5, 44.5, 6, 6, "#72d9f580"],
      ...[0, 90, 180, 270].map((a) => ["wedge", C, C, 53.5, a - 3, a + 3, 48.5, MINT]),
    ],
  },
];
