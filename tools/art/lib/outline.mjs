// Turns a glyph bitmap into closed outlines: every lit cell contributes its four edges, clockwise in font
// coordinates (y up), edges that two lit cells share cancel out, and the rest are chained into contours. So
// the outer outline of a stroke runs clockwise and the outline of a hole anticlockwise, which is exactly the
// orientation TrueType's non-zero fill expects, and the glyph has no overlapping squares left.

// `cells` is a list of [x, y] (y up, cell (0, 0) sits on the baseline at the left edge); `unit` is the size of
// one cell in font units. Returns contours as lists of [x, y] corner points, without repeated or collinear
// points, each starting at its lowest-leftmost corner so the output never depends on set iteration order.
export function traceOutlines(cells, unit) {
  const lit = new Set(cells.map(([x, y]) => `${x},${y}`));
  const edges = new Map(); // "x,y" start corner -> list of end corners
  const addEdge = (from, to) => {
    const reverse = `${to[0]},${to[1]}>${from[0]},${from[1]}`;
    if (edges.has(reverse)) {
      edges.delete(reverse);
      return;
    }
    edges.set(`${from[0]},${from[1]}>${to[0]},${to[1]}`, [from, to]);
  };
  for (const key of [...lit].sort()) {
    const [x, y] = key.split(",").map(Number);
    addEdge([x, y], [x, y + 1]);
    addEdge([x, y + 1], [x + 1, y + 1]);
    addEdge([x + 1, y + 1], [x + 1, y]);
    addEdge([x + 1, y], [x, y]);
  }

  const outgoing = new Map();
  for (const [from, to] of edges.values()) {
    const key = `${from[0]},${from[1]}`;
    if (!outgoing.has(key)) outgoing.set(key, []);
    outgoing.get(key).push(to);
  }

  // Where two cells touch only at a corner, a corner has two ways on; turning right keeps the two cells
  // in separate contours instead of one contour that pinches through itself.
  const turnRank = (dir, next) => {
    const cross = dir[0] * next[1] - dir[1] * next[0];
    const dot = dir[0] * next[0] + dir[1] * next[1];
    if (cross < 0) return 0; // right turn (y up)
    if (dot > 0) return 1; // straight on
    return 2; // left turn
  };

  const contours = [];
  const starts = [...outgoing.keys()].sort((a, b) => {
    const [ax, ay] = a.split(",").map(Number);
    const [bx, by] = b.split(",").map(Number);
    return ay - by || ax - bx;
  });
  for (const startKey of starts) {
    while ((outgoing.get(startKey) || []).length > 0) {
      const start = startKey.split(",").map(Number);
      const points = [start];
      let current = start;
      let dir = null;
      for (;;) {
        const key = `${current[0]},${current[1]}`;
        const options = outgoing.get(key);
        let index = 0;
        if (dir && options.length > 1) {
          const ranks = options.map((to) => turnRank(dir, [to[0] - current[0], to[1] - current[1]]));
          index = ranks.indexOf(Math.min(...ranks));
        }
        const [next] = options.splice(index, 1);
        dir = [next[0] - current[0], next[1] - current[1]];
        if (next[0] === start[0] && next[1] === start[1]) break;
        points.push(next);
        current = next;
      }
      contours.push(simplify(points).map(([x, y]) => [x * unit, y * unit]));
    }
  }
  return contours;
}

// Drops corners that lie on a straight edge, then rotates the contour to begin at its lowest-leftmost corner.
function simplify(points) {
  const n = points.length;
  const kept = points.filter((p, i) => {
    const a = points[(i + n - 1) % n];
    const b = points[(i + 1) % n];
    return !((a[0] === p[0] && p[0] === b[0]) || (a[1] === p[1] && p[1] === b[1]));
  });
  let first = 0;
  kept.forEach((p, i) => {
    const q = kept[first];
    if (p[1] < q[1] || (p[1] === q[1] && p[0] < q[0])) first = i;
  });
  return [...kept.slice(first), ...kept.slice(0, first)];
}
