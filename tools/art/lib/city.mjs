// Renders the city background, a night-blue top-down map, from its description in data/city.mjs: a grid of
// avenues and streets, blocks split into building lots (roofs with a lit and a shaded edge and a few lit
// skylights), parks with trees, a diagonal avenue, and a river with banks and ripples that the major roads
// cross on bridges. Every choice comes from the description and a seeded hash, so the picture is the same
// on every run. The result is palette indices, one per pixel, for the PNG writer.

import { hash, sequence } from "./hash.mjs";

function hexToRgb(hex) {
  return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
}

// Catmull-Rom points through the river's control points, close enough together to measure distances.
function riverPath(points, steps = 24) {
  const out = [];
  for (let i = 0; i < points.length - 1; i++) {
    const p0 = points[Math.max(0, i - 1)];
    const [p1, p2] = [points[i], points[i + 1]];
    const p3 = points[Math.min(points.length - 1, i + 2)];
    for (let s = 0; s < steps; s++) {
      const t = s / steps;
      const t2 = t * t;
      const t3 = t2 * t;
      out.push(
        [0, 1].map(
          (k) =>
            0.5 *
            (2 * p1[k] +
              (-p0[k] + p2[k]) * t +
              (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 +
              (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3),
        ),
      );
    }
  }
  out.push(points[points.length - 1]);
  return out;
}

function distanceToPath(x, y, path) {
  let best = Infinity;
  for (let i = 0; i < path.length - 1; i++) {
    const [ax, ay] = path[i];
    const [bx, by] = path[i + 1];
    const dx = bx - ax;
    const dy = by - ay;
    const t = Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)));
    best = Math.min(best, Math.hypot(x - ax - t * dx, y - ay - t * dy));
  }
  return best;
}

// Splits a block into lots, always across its longer side, until every lot is small enough.
function splitLots(lot, next, { maxLot, minLot }, out) {
  const [x0, y0, x1, y1] = lot;
  const w = x1 - x0;
  const h = y1 - y0;
  if ((w <= maxLot && h <= maxLot) || (w < 2 * minLot && h < 2 * minLot)) {
    out.push(lot);
    return;
  }
  if (w >= h && w >= 2 * minLot) {
    const cut = x0 + minLot + Math.floor(next() * (w - 2 * minLot + 1));
    splitLots([x0, y0, cut, y1], next, { maxLot, minLot }, out);
    splitLots([cut, y0, x1, y1], next, { maxLot, minLot }, out);
  } else {
    const cut = y0 + minLot + Math.floor(next() * (h - 2 * minLot + 1));
    splitLots([x0, y0, x1, cut], next, { maxLot, minLot }, out);
    splitLots([x0, cut, x1, y1], next, { maxLot, minLot }, out);
  }
}

// Gaps between the road bands along one axis: [start, end) of every block row or column.
function spans(bands, size) {
  const sorted = [...bands].sort((a, b) => a.at - b.at);
  const out = [];
  let start = 0;
  for (const band of sorted) {
    if (band.at > start) out.push([start, band.at]);
    start = band.at + band.width;
  }
  if (start < size) out.push([start, size]);
  return out;
}

export function renderCity(city) {
  const { width, height, colours, seed } = city;
  const names = [];
  const indexOf = new Map();
  const colour = (hex) => {
    if (!indexOf.has(hex)) {
      indexOf.set(hex, names.length);
      names.push(hex);
    }
    return indexOf.get(hex);
  };
  const pixels = new Array(width * height).fill(colour(colours.ground));
  const set = (x, y, hex) => {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[y * width + x] = colour(hex);
  };
  const next = sequence(seed);

  // Blocks and their building lots, or a park.
  for (const [x0, x1] of spans(city.avenues, width)) {
    for (const [y0, y1] of spans(city.streets, height)) {
      const cx = (x0 + x1) / 2;
      const cy = (y0 + y1) / 2;
      const park = city.parks.some(([px0, py0, px1, py1]) => cx >= px0 && cx < px1 && cy >= py0 && cy < py1);
      if (park) {
        for (let y = y0 + 1; y < y1 - 1; y++) {
          for (let x = x0 + 1; x < x1 - 1; x++) {
            const r = hash(x >> 1, y >> 1, seed);
            set(x, y, r < 0.2 ? colours.tree : r < 0.26 ? colours.treeLight : colours.park);
          }
        }
        continue;
      }
      const lots = [];
      splitLots([x0 + 1, y0 + 1, x1 - 1, y1 - 1], next, city.lots, lots);
      for (const [lx0, ly0, lx1, ly1] of lots) {
        const [main, light, shade] = colours.roofs[Math.floor(hash(lx0, ly0, seed) * colours.roofs.length)];
        for (let y = ly0; y < ly1 - 1; y++) {
          for (let x = lx0; x < lx1 - 1; x++) {
            let c = main;
            if (y === ly0 || x === lx0) c = light;
            if (y === ly1 - 2 || x === lx1 - 2) c = shade;
            const inner = x > lx0 && y > ly0 && x < lx1 - 2 && y < ly1 - 2;
            if (inner && (x - lx0) % 3 === 2 && (y - ly0) % 3 === 2) {
              const r = hash(x, y, seed + 1);
              if (r < city.litWarm) c = colours.windowWarm;
              else if (r < city.litWarm + city.litCool) c = colours.windowCool;
            }
            set(x, y, c);
          }
        }
      }
    }
  }

  // Roads over the blocks: the bands of the grid, then the diagonal avenue across them.
  // What each pixel of road is: "minor", "major", or "rail" for the outer lines of a major road, which
  // become the railings where it bridges the river.
  const roadAt = new Array(width * height).fill(null);
  const paintBand = (x, y, band, along, across) => {
    const major = band.width >= city.majorWidth;
    const edge = across === 0 || across === band.width - 1;
    if (x >= 0 && y >= 0 && x < width && y < height) {
      const before = roadAt[y * width + x];
      roadAt[y * width + x] = !major ? before || "minor" : edge && before !== "major" ? "rail" : "major";
    }
    let c = major ? colours.avenue : colours.street;
    if (major && across === Math.floor(band.width / 2) && along % 8 < 4) c = colours.avenueLine;
    if (major && (across === 0 || across === band.width - 1) && along % 12 === 6) c = colours.lamp;
    set(x, y, c);
  };
  for (const band of city.avenues) {
    for (let y = 0; y < height; y++)
      for (let i = 0; i < band.width; i++) paintBand(band.at + i, y, band, y, i);
  }
  for (const band of city.streets) {
    for (let x = 0; x < width; x++)
      for (let i = 0; i < band.width; i++) paintBand(x, band.at + i, band, x, i);
  }
  const diagonal = city.diagonal;
  if (diagonal) {
    const [[ax, ay], [bx, by]] = [diagonal.from, diagonal.to];
    const length = Math.hypot(bx - ax, by - ay);
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const across = ((x - ax) * (by - ay) - (y - ay) * (bx - ax)) / length;
        if (Math.abs(across) > diagonal.width / 2) continue;
        const along = Math.round(((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / length);
        roadAt[y * width + x] = Math.abs(across) > diagonal.width / 2 - 1 ? "rail" : "major";
        let c = colours.avenue;
        if (Math.abs(across) < 0.5 && along % 8 < 4) c = colours.avenueLine;
        set(x, y, c);
      }
    }
  }

  // The river last: major roads cross it on bridges, everything else goes under water.
  const path = riverPath(city.river.points);
  const half = city.river.width / 2;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const d = distanceToPath(x + 0.5, y + 0.5, path);
      if (d > half + city.river.bank) continue;
      const road = roadAt[y * width + x];
      if (road === "major" || road === "rail") {
        set(x, y, road === "rail" ? colours.bridgeRail : colours.bridge);
        continue;
      }
      if (d > half) {
        set(x, y, colours.bank);
        continue;
      }
      const ripple = y % 4 === 0 && (x * 7 + y * 13) % 23 < 4 && d < half - 2;
      set(x, y, ripple ? colours.waterLight : colours.water);
    }
  }

  return { width, height, indices: pixels, palette: names.map(hexToRgb) };
}
