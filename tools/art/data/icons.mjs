// The one-colour art sprites. The page paints them through a mask in the colour of the text around them,
// so only their shape counts; the colour here is what the settings dialog shows when it uses gear.svg as a
// plain picture. 16 by 16 cells, two-cell strokes so they hold up at about 20 px.

const INK = "#dff3fb";
const ink = { x: INK };
const sprite = (file, shapes) => ({ file, grid: [16, 16], size: [16, 16], shapes });

export const pictures = [
  sprite("chat.svg", [
    [
      "rows",
      0,
      0,
      `
      ................
      ..xxxxxxxxxxxx..
      .xxxxxxxxxxxxxx.
      xxxxxxxxxxxxxxxx
      xxxxxxxxxxxxxxxx
      xxx..xx..xx..xxx
      xxx..xx..xx..xxx
      xxxxxxxxxxxxxxxx
      xxxxxxxxxxxxxxxx
      .xxxxxxxxxxxxxx.
      ..xxxxxxxxxxxx..
      ..xxxxx.........
      ..xxxx..........
      ..xxx...........
      ..xx............
      ................
      `,
      ink,
    ],
  ]),
  sprite("gear.svg", [
    ["disc", 8, 8, 5.6, INK],
    ...[0, 45, 90, 135, 180, 225, 270, 315].map((a) => ["wedge", 8, 8, 8, a - 13, a + 13, 4, INK]),
    ["disc", 8, 8, 2.3, null],
  ]),
  sprite("home.svg", [
    [
      "rows",
      0,
      0,
      `
      .......xx.......
      ......xxxx.xx...
      .....xxxxxxxx...
      ....xxxxxxxxx...
      ...xxxxxxxxxxx..
      ..xxxxxxxxxxxxx.
      .xxxxxxxxxxxxxx.
      xxxxxxxxxxxxxxxx
      ................
      ..xxxxxxxxxxxx..
      ..xxxxx..xxxxx..
      ..xxxx....xxxx..
      ..xxxx....xxxx..
      ..xxxx....xxxx..
      ..xxxx....xxxx..
      ..xxxx....xxxx..
      `,
      ink,
    ],
  ]),
  sprite("invite.svg", [
    [
      "rows",
      0,
      0,
      `
      ................
      ...xxxx.........
      ..xxxxxx....xx..
      ..xxxxxx....xx..
      ..xxxxxx..xxxxxx
      ..xxxxxx..xxxxxx
      ...xxxx.....xx..
      ............xx..
      ..xxxxxx........
      .xxxxxxxx.......
      xxxxxxxxxx......
      xxxxxxxxxx......
      xxxxxxxxxx......
      xxxxxxxxxx......
      xxxxxxxxxx......
      ................
      `,
      ink,
    ],
  ]),
  sprite("pen.svg", [
    [
      "rows",
      0,
      0,
      `
      ............xx..
      ...........xxxx.
      ..........xxxxxx
      .........x.xxxx.
      ........xxx.xx..
      .......xxxxx....
      ......xxxxx.....
      .....xxxxx......
      ....xxxxx.......
      ...xxxxx........
      ..xxxxx.........
      ..xxxx..........
      .x..x...........
      .xx.............
      xxx.............
      ................
      `,
      ink,
    ],
  ]),
  sprite("people.svg", [
    [
      "rows",
      0,
      0,
      `
      ..xxxx..........
      .xxxxxx.........
      .xxxxxx..xxxx...
      .xxxxxx.xxxxxx..
      ..xxxx..xxxxxx..
      ........xxxxxx..
      .xxxxx..xxxxxx..
      xxxxxxx..xxxx...
      xxxxxxx.........
      xxxxxx..xxxxxxx.
      xxxxx..xxxxxxxxx
      xxxx..xxxxxxxxxx
      xxxx..xxxxxxxxxx
      xxxx..xxxxxxxxxx
      ......xxxxxxxxxx
      ................
      `,
      ink,
    ],
  ]),
  sprite("person.svg", [
    [
      "rows",
      0,
      0,
      `
      ................
      ......xxxx......
      .....xxxxxx.....
      .....xxxxxx.....
      .....xxxxxx.....
      .....xxxxxx.....
      ......xxxx......
      ................
      ....xxxxxxxx....
      ...xxxxxxxxxx...
      ..xxxxxxxxxxxx..
      ..xxxxxxxxxxxx..
      ..xxxxxxxxxxxx..
      ..xxxxxxxxxxxx..
      ..xxxxxxxxxxxx..
      ................
      `,
      ink,
    ],
  ]),
  sprite("search.svg", [
    ["disc", 6.5, 6.5, 6.2, INK],
    ["disc", 6.5, 6.5, 3.7, null],
    [
      "poly",
      [
        [10, 12.2],
        [12.2, 10],
        [16, 13.8],
        [13.8, 16],
      ],
      INK,
    ],
  ]),
];
