// The round platform a figure stands on: a short cylinder seen from the front and a little above, with a
// bright rim, a face that darkens towards the back, a ring of light where the figure stands, and a dark
// side band with small mint lights. It is as wide as a figure (168 px).

const OUTLINE = "#071329";

export const pictures = [
  {
    file: "platform.svg",
    grid: [42, 16],
    size: [168, 64],
    shapes: [
      // side band
      ["ellipse", 21, 9.6, 19.6, 5.3, OUTLINE],
      ["ellipse", 21, 9.2, 18.6, 4.7, "#123e60"],
      ["rect", 3, 6, 36, 3, "#123e60"],
      ["ellipse", 21, 8.6, 18.6, 4.4, "#1a5379"],
      // top face
      ["ellipse", 21, 6, 19.6, 5.3, OUTLINE],
      ["ellipse", 21, 6, 18.6, 4.6, "#58b7d6"],
      ["ellipse", 21, 6.3, 17.2, 3.8, "#2b90b2"],
      ["ellipse", 21, 5.6, 15.5, 2.8, "#237fa3"],
      ["ellipse", 21, 6.4, 9, 2.1, "#72d9f5"],
      ["ellipse", 21, 6.4, 7.6, 1.4, "#2b90b2"],
      ["rect", 9, 2, 8, 1, "#9bddef"],
      ["rect", 26, 2, 3, 1, "#9bddef"],
      // lights on the side band
      [
        "points",
        [
          [6, 11],
          [13, 12],
          [20, 13],
          [21, 13],
          [28, 12],
          [35, 11],
        ],
        "#68e9a1",
      ],
    ],
  },
];
