// The six avatars, each drawn twice from the same head: a face (head and shoulders, 36 by 30 cells shown
// at 84 by 70 px in the avatar chip) and a full figure (36 by 48 cells shown at 168 by 224 px on the maps
// and the sign-in scene). Heads are round shapes plus character grids for hair, eyes and the details that
// make the character; grids marked M are the left half of a symmetric part and are mirrored.
//   1 Красный  red spiky hair, a red hoodie with a pocket, jeans and sneakers
//   2 Ночной   a night-blue hooded cloak, a pink scarf over the mouth, a crescent moon pin
//   3 Снежная  long snow-white hair, pink earmuffs, a lilac coat with pink fur trim and mittens
//   4 Кот      a ginger cat with stripes, whiskers, a blue collar with a bell and a curled tail
//   5 Космос   an astronaut in a round helmet, a white suit with a chest panel and lavender gloves
//   6 Мята     a mint bob with a sprig of mint leaves, headphones and a mint sweater
//
// A character is { palette, back, bust, body, head, after }: `back` lies behind everything, `bust` is the
// face picture's shoulders, `body` the figure's body from the neck down, `head` is shared, and `after` is
// painted after the outline (whiskers, which must stay thin).

const M = true;

// Eyes, blush and a small smile in e (eye), w (highlight), i (lower iris), c (blush), m (mouth); row 13.
const features = `
  ..................
  ..................
  ...........eee....
  ...........wee....
  ...........eee....
  ...........iii....
  ........cc........
  ................m.
  .................m
`;
const brows = `
  ..........bbb.....
`;

const shoulders = (p) => [["ellipse", 18, 35, 17, 9, p.t]];
const neck = (p) => [["rect", 15, 23, 6, 5, p.h]];
const skull = (p, { rx = 11.5, ry = 10.5, cy = 15.5 } = {}) => [
  ["rect", 5, 15, 3, 4, p.s],
  ["rect", 28, 15, 3, 4, p.s],
  ["rect", 6, 16, 1, 2, p.h],
  ["rect", 29, 16, 1, 2, p.h],
  ["ellipse", 18, cy, rx, ry, p.s],
];

// The figure's body below the head: arms apart from the torso by one cell (which the outline fills), legs
// apart in the middle. t top, u top shade, v top light, s hands, p trousers, q trouser shade, b shoes,
// d soles; row 25.
const bodyRows = `
  ...............hhh
  ..........vvvvvttt
  ........vvtttttttt
  .......vtttttttttt
  .......vtt.ttttttt
  .......vtt.ttttttt
  .......vtt.ttttttt
  .......ttt.ttttttt
  .......ttt.ttttttt
  .......uuu.ttttttt
  .......sss.ttttttt
  .......sss.uuuuuuu
  ...........ppppppp
  ...........ppppqp.
  ...........ppppqp.
  ...........ppppqp.
  ...........ppppqp.
  ...........ppppqp.
  ..........bbbbbbb.
  ..........bbbbbbb.
  ..........ddddddd.
`;

const red = {
  palette: {
    o: "#1d0d18",
    s: "#ffd3b5",
    h: "#e9a98a",
    c: "#ff9a8f",
    e: "#3b1a22",
    w: "#ffffff",
    i: "#7a3b3b",
    m: "#a83a3f",
    b: "#a8283a",
    A: "#e8483f",
    B: "#b32e3a",
    C: "#ff8a6a",
    t: "#d8343c",
    u: "#9e2033",
    v: "#ff6b5e",
    z: "#f5fbff",
    p: "#2f4f8c",
    q: "#22386a",
    d: "#d8343c",
  },
  bust: (p) => [
    ...shoulders(p),
    ...neck(p),
    [
      "rows",
      0,
      23,
      `
      ..................
      ............uuu...
      ..........uuuuv...
      .........vuuu.z...
      .........vu...z...
      ........vu...z....
      ........v.........
      `,
      p,
      M,
    ],
  ],
  body: (p) => [
    ["rows", 0, 25, bodyRows, { ...p, b: p.z }, M],
    [
      "rows",
      0,
      26,
      `
      ..................
      ..............z...
      ..............z...
      ..............z...
      ..................
      ...........uuuuuuu
      ...........utttttt
      ...........u......
      `,
      p,
      M,
    ],
  ],
  head: (p) => [
    ...skull(p),
    [
      "rows",
      0,
      0,
      `
      ..................
      ...........CA.....
      ......A...CAA.....
      ......AA.CAAA....A
      .......AACAAAA..AA
      ...A...AAAAAAAAAAA
      ....AAAAAAAAAAAAAA
      ...AAAAAAAACAAAAAA
      ....AAAAAAACAAAAAA
      ....AAAAAAAAAAAAAA
      ....AAAAAAAAAAAAAA
      ....AABAAAABAAAABA
      ....ABBAAABB.AAB.A
      .....B..AB....B...
      .....B............
      ..................
      `,
      p,
      M,
    ],
    ["rows", 0, 12, brows, p, M],
    ["rows", 0, 13, features, p, M],
  ],
};

const night = {
  palette: {
    o: "#0a0f22",
    s: "#f0c7b0",
    h: "#c99a8a",
    e: "#1b2450",
    w: "#ffffff",
    i: "#5fb9d8",
    b: "#121a33",
    A: "#2a3f6b",
    B: "#1c2b4f",
    C: "#3f5c94",
    D: "#16223f",
    P: "#de758d",
    Q: "#a84a66",
    R: "#f7a3b8",
    Y: "#ffd56a",
    t: "#2a3f6b",
    u: "#1c2b4f",
    v: "#3f5c94",
    p: "#1c2b4f",
    q: "#16223f",
    d: "#de758d",
  },
  bust: (p) => [["ellipse", 18, 36, 17, 10, p.B]],
  body: (p) => [
    ["rows", 0, 25, bodyRows, { ...p, b: p.D, s: p.h }, M],
    [
      "rows",
      0,
      26,
      `
      ..................
      ..........vAAAAAAA
      ........vAAAAAAAAA
      .......vAAAAAAAAAA
      .......vAA.AAAAAAA
      .......vAA.AAAAAAA
      .......AAA.AAAAAAA
      .......AAA.AAAAAAA
      .......BBB.AAAAAAA
      ...........AAAAAAA
      ...........AAAAAAA
      ..........AAAAAAAA
      ..........AAAAAAAB
      .........AAAAAAAB.
      .........BBBBBBB..
      `,
      p,
      M,
    ],
    [
      "rows",
      20,
      29,
      `
      ...PPP
      ...PPQ
      ...PPQ
      ..PPQ.
      ..PPQ.
      ..PQQ.
      ..RRR.
      `,
      p,
    ],
  ],
  head: (p) => [
    ["ellipse", 18, 15, 15, 14, p.A],
    ["ellipse", 18, 17, 11, 10, p.D],
    ["ellipse", 18, 17, 10.5, 9.5, p.s],
    [
      "rows",
      0,
      0,
      `
      ..................
      ..................
      ..............CCCC
      ..........CCCCAAAA
      ........CCAAAAAAAA
      .......CAAAAAAAAAA
      ......CAAAAAAAAAAA
      .....CAAAAAAAAAAAA
      .....CAAAAAAAAAAAA
      ....CAAAADDDDDDDDD
      ....CAAADDbbbbbbbb
      ....CAADDbbbbbbbbb
      ....CAADbbbb.bbbbb
      ....CAAD.bb....bb.
      `,
      p,
      M,
    ],
    ["rows", 0, 13, features.replace(/[cm]/g, "."), p, M],
    [
      "rows",
      0,
      19,
      `
      ....CAA.RRRRRRRRRR
      ....CAAPPPPPPPPPPP
      ....CAAPPPPPQPPPPP
      .....AAPPPPQPPPPPP
      .....AAPPPQPPPPPPP
      .....AAAPPPPPPPPPP
      ......AAAQPPPPPPPP
      ......AAAAQQPPPPPP
      .......AAAAAQQQPPP
      ........AAAAAAAQQQ
      .......BBAAAAAAAAA
      `,
      p,
      M,
    ],
    [
      "rows",
      6,
      6,
      `
      ..YY.
      .YY..
      .Y...
      .YY..
      ..YY.
      `,
      p,
    ],
  ],
};

const snow = {
  palette: {
    o: "#1e1533",
    s: "#ffe0cf",
    h: "#f0b8a8",
    c: "#ffa6c8",
    e: "#4a3a7a",
    w: "#ffffff",
    i: "#9d8cf0",
    m: "#d06a8a",
    b: "#b8c3e8",
    A: "#f4f6ff",
    B: "#c9d2f2",
    C: "#ffffff",
    P: "#ffa6ef",
    Q: "#d16fc3",
    R: "#ffd6f8",
    K: "#72d9f5",
    t: "#a98be8",
    u: "#7e64c4",
    v: "#c4adf5",
    f: "#ffd6f8",
    F: "#f0a8e4",
    p: "#f4f6ff",
    q: "#c9d2f2",
    d: "#d16fc3",
  },
  back: (p) => [
    [
      "rows",
      0,
      10,
      `
      ....AAAA..........
      ...AAAAA..........
      ...AAAAA..........
      ..AAAAAA..........
      ..AABAAA..........
      ..AABAAA..........
      ..AABAAA..........
      ..AABAAA..........
      ..AABAAA..........
      ..AABAAA..........
      ..AABAAA..........
      ..ABBAAA..........
      ..ABBAAA..........
      ..ABBAAA..........
      ...BBAAB..........
      ...BBAAB..........
      ....B.AB..........
      `,
      p,
      M,
    ],
  ],
  bust: (p) => [
    ...shoulders(p),
    ...neck(p),
    [
      "rows",
      0,
      24,
      `
      ..........fff.....
      ........fffffff...
      ......FffffffffFff
      .....uttfffffffFFf
      ....utttttfffffFFf
      ...utttttttttuuttt
      `,
      p,
      M,
    ],
  ],
  body: (p) => [
    ["rows", 0, 25, bodyRows, { ...p, b: p.f, s: p.P }, M],
    [
      "rows",
      0,
      25,
      `
      ..............ffff
      ..........ffffffff
      ........vvtttFFttt
      .......vttttttFttt
      .......vtt.ttttttt
      .......vtt.ttttttt
      .......vtt.ttttttt
      .......ttt.tttttuu
      .......fff.tttttuu
      .......PPP.ttttttt
      .......PQP.ttttttt
      ..........tttttttt
      ..........ffffffff
      ..........FfFfFfFf
      `,
      p,
      M,
    ],
  ],
  head: (p) => [
    ...skull(p),
    [
      "rows",
      0,
      3,
      `
      ..............CCCC
      ...........CCAAAAA
      .........CAAAAAAAA
      ........CAAAAAAAAA
      .......CAAAAAAAAAA
      ......CAAAAAAAAAAA
      .....CAAAAAAAAAAAA
      .....AAAAAAAAAAAAA
      ....AAAAAAAAAAAAAA
      ....AAAAAAAAAAAAAA
      ....ABAABAAABAAABA
      `,
      p,
      M,
    ],
    ["wedge", 18, 16, 15.6, 283, 77, 14.1, p.Q],
    ["wedge", 18, 16, 15.6, 300, 60, 15, p.P],
    [
      "rows",
      0,
      13,
      `
      .RRP..............
      RPPPPQ............
      RPPPPQ............
      PPPPPQ............
      PPPPPQ............
      PPPPQQ............
      .PQQQ.............
      `,
      p,
      M,
    ],
    [
      "rows",
      23,
      5,
      `
      .K.K.
      ..K..
      KKKKK
      ..K..
      .K.K.
      `,
      p,
    ],
    ["rows", 0, 13, features, p, M],
  ],
};

const cat = {
  palette: {
    o: "#24140c",
    s: "#f4a742",
    h: "#c8742a",
    L: "#ffd089",
    W: "#fff3e0",
    n: "#ff7f98",
    P: "#ff9fb5",
    e: "#1f1a10",
    w: "#ffffff",
    i: "#7ddf6a",
    m: "#7a3a2a",
    c: "#ffb59a",
    t: "#f4a742",
    u: "#c8742a",
    v: "#ffd089",
    B: "#3f6fb5",
    Y: "#ffd56a",
    y: "#c99a2e",
    p: "#f4a742",
    q: "#c8742a",
    d: "#fff3e0",
  },
  bust: (p) => [["ellipse", 18, 35, 16, 9, p.t], ["ellipse", 18, 34, 7, 7, p.W], ...collar(p)],
  body: (p) => [
    [
      "rows",
      24,
      27,
      `
      .........hh.
      ..........hh
      ...........h
      ...........h
      ..........hs
      .........hs.
      ........hs..
      .......hs...
      ......hs....
      .....hs.....
      ....hs......
      ...hs.......
      ..ss........
      `,
      p,
    ],
    ["rows", 0, 25, bodyRows, { ...p, b: p.s, s: p.W }, M],
    ["ellipse", 18, 32, 5, 5.5, p.W],
    [
      "rows",
      0,
      28,
      `
      ..................
      .......h..........
      ..................
      .......h..........
      ..................
      ..................
      ..................
      ..................
      ..................
      ...........h......
      ..................
      ...........h......
      ..................
      ..........hh.hh...
      `,
      p,
      M,
    ],
    ...collar(p),
  ],
  head: (p) => [
    [
      "rows",
      0,
      0,
      `
      ..................
      ..................
      .....ss...........
      .....sss..........
      .....sPss.........
      ....ssPPss........
      ....sPPPPss.......
      ....sPPPPPss......
      ....sPPPPPPss.....
      ....ssssssssss....
      `,
      p,
      M,
    ],
    ["ellipse", 18, 16, 12.5, 10, p.s],
    ["ellipse", 18, 21.5, 6.5, 4, p.W],
    [
      "rows",
      0,
      6,
      `
      ..............h...
      ........hh...h....
      .........hh..h....
      ..............h...
      ..............h...
      ..................
      ..................
      ......h...........
      .....hh...........
      ......h...........
      `,
      p,
      M,
    ],
    [
      "rows",
      0,
      13,
      `
      ..................
      ..................
      ..........eeee....
      ..........weie....
      ..........eiie....
      ..........eeie....
      .........cc.......
      ................nn
      .................m
      ...............mm.
      `,
      p,
      M,
    ],
  ],
  after: (p) => [
    [
      "rows",
      0,
      19,
      `
      ...WWW............
      WWW...............
      ..................
      .WWWWW............
      `,
      p,
      M,
    ],
  ],
};

function collar(p) {
  return [
    [
      "rows",
      0,
      25,
      `
      ..................
      .......BBBBBBBBBBB
      ........BBBBBBBBBY
      .................Y
      `,
      p,
      M,
    ],
    ["rows", 16, 27, "yYYy\n.yy.", p],
  ];
}

const space = {
  palette: {
    o: "#12142e",
    s: "#ffd9c2",
    h: "#eab09a",
    c: "#ffab9e",
    e: "#2a2f66",
    w: "#ffffff",
    i: "#6f7ae0",
    m: "#b0506a",
    b: "#6b4a3a",
    H: "#eef2ff",
    G: "#bcc3ec",
    D: "#8a93d6",
    V: "#a0a9fe",
    g: "#dfe4ff",
    L: "#a0a9fe",
    t: "#e3e7fb",
    u: "#a7aee0",
    v: "#ffffff",
    r: "#6f78c8",
    k: "#ff6b8a",
    q: "#68e9a1",
    p: "#e3e7fb",
    d: "#6f78c8",
  },
  bust: (p) => [
    ...shoulders(p),
    [
      "rows",
      0,
      24,
      `
      .......uuuuuuuuuuu
      ......urrrrrrrrrrr
      .......uuuuuuuuuuu
      ..................
      ............qk.q..
      `,
      p,
      M,
    ],
  ],
  body: (p) => [
    ["rows", 0, 25, bodyRows, { ...p, s: p.V, b: p.D, h: p.u, q: p.u }, M],
    [
      "rows",
      0,
      26,
      `
      ..................
      ........DDuttttttt
      .......DDDtttttttt
      .......Dtt.tt.....
      .......utt.tt.qk.q
      .......utt.tt.....
      .......utt.ttttttt
      .......rrr.ttttttt
      ...........rrrrrrr
      ..................
      ..................
      ..................
      ..................
      ...........uuuuuu.
      `,
      p,
      M,
    ],
    ["rect", 6, 28, 1, 7, p.G],
    ["rect", 29, 28, 1, 7, p.G],
  ],
  head: (p) => [
    ["rect", 24, 0, 1, 4, p.D],
    ["rect", 23, 0, 3, 2, p.L],
    ["disc", 18, 14.5, 12.6, p.H],
    ["wedge", 18, 14.5, 12.6, 100, 260, p.G],
    ["ellipse", 18, 27, 9, 2.2, p.D],
    ["ellipse", 18, 15.5, 9.6, 8.6, p.V],
    ["ellipse", 18, 15.5, 8.6, 7.6, p.s],
    [
      "rows",
      0,
      8,
      `
      ...........bbbbbbb
      ..........bbbbbbbb
      .........bbb.bb.bb
      .........b........
      `,
      p,
      M,
    ],
    ["rows", 0, 12, features.split("\n").slice(3).join("\n"), p, M],
    [
      "rows",
      10,
      8,
      `
      ....gg
      ..gg..
      .g....
      .g....
      g.....
      `,
      p,
    ],
    ["rect", 4, 13, 2, 5, p.G],
    ["rect", 30, 13, 2, 5, p.G],
  ],
};

const mint = {
  palette: {
    o: "#07211f",
    s: "#ffd8c0",
    h: "#e8a890",
    c: "#ff9f9a",
    e: "#134a4a",
    w: "#ffffff",
    i: "#2fb5a5",
    m: "#b0505a",
    b: "#238a7c",
    A: "#5fe3c9",
    B: "#2fae9c",
    C: "#b5fff0",
    L: "#52cf6f",
    N: "#2e8a4e",
    K: "#1c5f78",
    J: "#7fe7f0",
    t: "#3fb8a6",
    u: "#2a8a80",
    v: "#8ff5e6",
    p: "#1c4f63",
    q: "#143d4d",
    z: "#f5fbff",
    d: "#5fe3c9",
  },
  bust: (p) => [
    ...shoulders(p),
    ...neck(p),
    [
      "rows",
      0,
      24,
      `
      ..................
      ..........vv......
      .........uvvvv....
      ........uuvvvvvvvv
      ........uuu.......
      `,
      p,
      M,
    ],
  ],
  body: (p) => [
    ["rows", 0, 25, bodyRows, { ...p, b: p.z }, M],
    [
      "rows",
      0,
      34,
      `
      .......vvv........
      `,
      p,
      M,
    ],
    [
      "rows",
      19,
      29,
      `
      ..LL.
      .LLN.
      LLN..
      .N...
      `,
      p,
    ],
  ],
  head: (p) => [
    ...skull(p),
    [
      "rows",
      0,
      3,
      `
      ..................
      ...........CCCCCCC
      .........CCAAAAAAA
      ........CAAAAAAAAA
      .......CAAAAAAAAAA
      ......CAAAAAAAAAAA
      .....CAAAAAAAAAAAA
      .....AAAAAAAAAAAAA
      ....AAAAAAAAAAAAAA
      ....AAAAAAAAAAAAAA
      ....AAAAAABAAAAAAA
      ....AAAAABBBAAAABA
      ....AAAAB..BBAABB.
      ....AAAB.....BB...
      ....AAAB..........
      ....AAAB..........
      ....AAB...........
      ....AAB...........
      ....ABB...........
      ....ABB...........
      .....BB...........
      `,
      p,
      M,
    ],
    ["wedge", 18, 15, 14.4, 272, 88, 12.9, p.K],
    ["rect", 1, 13, 5, 8, p.K],
    ["rect", 30, 13, 5, 8, p.K],
    ["rect", 2, 14, 2, 6, p.J],
    ["rect", 32, 14, 2, 6, p.J],
    [
      "rows",
      19,
      0,
      `
      .....LL.
      ...LLLLN
      ..LLLNN.
      .LLNN...
      ..NN....
      ..N.....
      `,
      p,
    ],
    ["rows", 0, 12, brows, p, M],
    ["rows", 0, 13, features, p, M],
  ],
};

const characters = [red, night, snow, cat, space, mint];

const outline = (p) => [["outline", null, false, p.o]];
const part = (character, name) => (character[name] ? character[name](character.palette) : []);

export const pictures = characters.flatMap((character, i) => [
  {
    file: `face-${i + 1}.svg`,
    grid: [36, 30],
    size: [84, 70],
    shapes: [
      ...part(character, "back"),
      ...part(character, "bust"),
      ...part(character, "head"),
      ...outline(character.palette),
      ...part(character, "after"),
    ],
  },
  {
    file: `player-${i + 1}.svg`,
    grid: [36, 48],
    size: [168, 224],
    shapes: [
      ...part(character, "back"),
      ...part(character, "body"),
      ...part(character, "head"),
      ...outline(character.palette),
      ...part(character, "after"),
    ],
  },
]);
