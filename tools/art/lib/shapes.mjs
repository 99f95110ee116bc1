// Shape lists: the round and procedural pictures (radar, rings, platform, skyline) are described as lists
// of operations instead of hand-typed grids. A cell belongs to a shape when its centre does, so the same list
// always gives the same cells. An operation whose name starts with "~" paints only over cells that are
// painted already (shading that must not leak out of a silhouette).

import { paintRows, rowsOf } from "./canvas.mjs";
import { hash } from "./hash.mjs";
import { parseGlyph } from "./font.mjs";
import { glyphs, sameAs, spaceWidth } from "../data/glyphs.mjs";

const toRadians = (degrees) => (degrees * Math.PI) / 180;

// Angle of a cell centre around (cx, cy) in degrees, 0 pointing up and growing clockwise, as on a dial.
function dialAngle(x, y, cx, cy) {
  const degrees = (Math.atan2(x + 0.5 - cx, -(y + 0.5 - cy)) * 180) / Math.PI;
  return (degrees + 360) % 360;
}

function angleWithin(angle, from, to) {
  const span = (((to - from) % 360) + 360) % 360;
  const offset = (((angle - from) % 360) + 360) % 360;
  return offset <= span;
}

function distance(x, y, cx, cy) {
  return Math.hypot(x + 0.5 - cx, y + 0.5 - cy);
}

function eachCell(canvas, test, paint) {
  for (let y = 0; y < canvas.height; y++) {
    for (let x = 0; x < canvas.width; x++) {
      if (test(x, y)) paint(x, y);
    }
  }
}

function insidePolygon(px, py, points) {
  let inside = false;
  for (let i = 0, j = points.length - 1; i < points.length; j = i++) {
    const [xi, yi] = points[i];
    const [xj, yj] = points[j];
    if (yi > py !== yj > py && px < ((xj - xi) * (py - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

function lineCells(x0, y0, x1, y1) {
  const cells = [];
  const dx = Math.abs(x1 - x0);
  const dy = -Math.abs(y1 - y0);
  const sx = x0 < x1 ? 1 : -1;
  const sy = y0 < y1 ? 1 : -1;
  let error = dx + dy;
  let [x, y] = [x0, y0];
  for (;;) {
    cells.push([x, y]);
    if (x === x1 && y === y1) return cells;
    const twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

const operations = {
  rect(canvas, paint, x, y, w, h) {
    for (let j = y; j < y + h; j++) for (let i = x; i < x + w; i++) paint(i, j);
  },
  disc(canvas, paint, cx, cy, r) {
    eachCell(canvas, (x, y) => distance(x, y, cx, cy) <= r, paint);
  },
  ring(canvas, paint, cx, cy, outer, inner) {
    eachCell(
      canvas,
      (x, y) => {
        const d = distance(x, y, cx, cy);
        return d <= outer && d > inner;
      },
      paint,
    );
  },
  // A ring cut into dashes by angle: `dash` degrees drawn, `gap` degrees left out, starting at `start`.
  dashRing(canvas, paint, cx, cy, outer, inner, dash, gap, start = 0) {
    eachCell(
      canvas,
      (x, y) => {
        const d = distance(x, y, cx, cy);
        if (d > outer || d <= inner) return false;
        const along = (((dialAngle(x, y, cx, cy) - start) % 360) + 360) % 360;
        return along % (dash + gap) < dash;
      },
      paint,
    );
  },
  ellipse(canvas, paint, cx, cy, rx, ry) {
    eachCell(canvas, (x, y) => ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1, paint);
  },
  ellipseRing(canvas, paint, cx, cy, rx, ry, thickness) {
    eachCell(
      canvas,
      (x, y) => {
        const outer = ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1;
        const inner =
          ((x + 0.5 - cx) / (rx - thickness)) ** 2 + ((y + 0.5 - cy) / (ry - thickness)) ** 2 <= 1;
        return outer && !inner;
      },
      paint,
    );
  },
  // Part of a disc between two dial angles, optionally only beyond an inner radius.
  wedge(canvas, paint, cx, cy, outer, from, to, inner = -1) {
    eachCell(
      canvas,
      (x, y) => {
        const d = distance(x, y, cx, cy);
        return d <= outer && d > inner && angleWithin(dialAngle(x, y, cx, cy), from, to);
      },
      paint,
    );
  },
  // A straight ray from the centre at a dial angle, `from` to `to` cells out.
  ray(canvas, paint, cx, cy, angle, from, to) {
    const a = toRadians(angle);
    const start = [Math.floor(cx + Math.sin(a) * from), Math.floor(cy - Math.cos(a) * from)];
    const end = [Math.floor(cx + Math.sin(a) * to), Math.floor(cy - Math.cos(a) * to)];
    for (const [x, y] of lineCells(...start, ...end)) paint(x, y);
  },
  line(canvas, paint, x0, y0, x1, y1) {
    for (const [x, y] of lineCells(x0, y0, x1, y1)) paint(x, y);
  },
  poly(canvas, paint, points) {
    eachCell(canvas, (x, y) => insidePolygon(x + 0.5, y + 0.5, points), paint);
  },
  points(canvas, paint, list) {
    for (const [x, y] of list) paint(x, y);
  },
  text(canvas, paint, x, y, text, scale) {
    paintText(canvas, paint, x, y, text, scale);
  },
  outline(canvas, paint, of = null, corners = false) {
    for (const [x, y] of rimCells(canvas, of, corners)) paint(x, y);
  },
  // Lit windows: one cell every `step` cells inside a rectangle, each lit with the given chance.
  windows(canvas, paint, x, y, w, h, stepX, stepY, chance, seed) {
    for (let j = y; j < y + h; j += stepY) {
      for (let i = x; i < x + w; i += stepX) if (hash(i, j, seed) < chance) paint(i, j);
    }
  },
  // Recolours the cells of one colour inside a rectangle (a highlight band across letters, say).
  swap(canvas, paint, x, y, w, h, from) {
    for (let j = y; j < y + h; j++)
      for (let i = x; i < x + w; i++) if (canvas.get(i, j) === from) paint(i, j);
  },
};

// Width in cells of a text set in the pixel font's glyphs at `scale` cells per glyph cell.
export function textWidth(text, scale) {
  let width = 0;
  for (const ch of text.toUpperCase()) {
    const spec = glyphs[sameAs[ch] || ch];
    width += ((spec ? parseGlyph(spec).width : spaceWidth) + 1) * scale;
  }
  return width - scale;
}

function paintText(canvas, paint, x, y, text, scale) {
  let left = x;
  for (const ch of text.toUpperCase()) {
    const spec = glyphs[sameAs[ch] || ch];
    if (!spec) {
      left += (spaceWidth + 1) * scale;
      continue;
    }
    const { width, cells } = parseGlyph(spec);
    // Glyph cells count up from the baseline; `y` is the top of the capitals.
    for (const [gx, gy] of cells) {
      for (let j = 0; j < scale; j++) {
        for (let i = 0; i < scale; i++) paint(left + gx * scale + i, y + (6 - gy) * scale + j);
      }
    }
    left += (width + 1) * scale;
  }
}

// Cells next to a cell of one of the `of` colours (any painted cell when `of` is null) that are not of
// those colours themselves: a one-cell rim around a shape, with or without the diagonal neighbours.
function rimCells(canvas, of, corners) {
  const member = (x, y) => {
    const c = canvas.get(x, y);
    return of === null ? c !== null : of.includes(c);
  };
  const around = corners
    ? [
        [-1, -1],
        [0, -1],
        [1, -1],
        [-1, 0],
        [1, 0],
        [-1, 1],
        [0, 1],
        [1, 1],
      ]
    : [
        [0, -1],
        [-1, 0],
        [1, 0],
        [0, 1],
      ];
  const found = [];
  for (let y = 0; y < canvas.height; y++) {
    for (let x = 0; x < canvas.width; x++) {
      if (member(x, y)) continue;
      if (around.some(([dx, dy]) => member(x + dx, y + dy))) found.push([x, y]);
    }
  }
  return found;
}

// Runs one shape list on a canvas. Each entry is [name, ...arguments, colour]; "rows" entries are
// ["rows", x, y, text, palette, mirror] and paint a character grid at that place.
export function paintShapes(canvas, shapes) {
  for (const shape of shapes) {
    const [rawName, ...args] = shape;
    if (rawName === "rows") {
      const [x, y, text, palette, mirror = false] = args;
      paintRows(canvas, rowsOf(text), palette, { x, y, mirror });
      continue;
    }
    const overOnly = rawName.startsWith("~");
    const name = overOnly ? rawName.slice(1) : rawName;
    const operation = operations[name];
    if (!operation) throw new Error(`unknown shape operation "${rawName}"`);
    const colour = args.pop();
    const paint = overOnly ? (x, y) => canvas.setOver(x, y, colour) : (x, y) => canvas.set(x, y, colour);
    operation(canvas, paint, ...args);
  }
}
