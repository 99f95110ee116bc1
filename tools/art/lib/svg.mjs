// Writes a canvas as a pixel SVG: the viewBox is the cell grid, the width and height are the picture's
// display size, and each colour is one <path> of rectangles built from the horizontal runs of that colour
// (a run repeated on the rows below it becomes one taller rectangle). Runs never overlap, so the paths can
// be drawn in any order, and crisp edges keep the cells sharp when the picture is scaled.

// Numbers are joined the way path data allows: a minus sign separates by itself.
function joinNumbers(numbers) {
  return numbers.reduce((text, n, i) => text + (i > 0 && n >= 0 ? " " : "") + n, "");
}

function rectanglesOf(canvas) {
  const byColour = new Map();
  const open = new Map(); // "x,width,colour" -> rectangle still growing downwards
  for (let y = 0; y < canvas.height; y++) {
    const seen = new Set();
    let x = 0;
    while (x < canvas.width) {
      const colour = canvas.get(x, y);
      let end = x + 1;
      while (end < canvas.width && canvas.get(end, y) === colour) end++;
      if (colour !== null) {
        const key = `${x},${end - x},${colour}`;
        const growing = open.get(key);
        if (growing && growing.y + growing.h === y) {
          growing.h++;
        } else {
          const rect = { x, y, w: end - x, h: 1 };
          if (!byColour.has(colour)) byColour.set(colour, []);
          byColour.get(colour).push(rect);
          open.set(key, rect);
        }
        seen.add(key);
      }
      x = end;
    }
    for (const key of [...open.keys()]) if (!seen.has(key)) open.delete(key);
  }
  return byColour;
}

function pathData(rects) {
  let text = "";
  let start = null;
  for (const { x, y, w, h } of rects) {
    text += start === null ? `M${joinNumbers([x, y])}` : `m${joinNumbers([x - start.x, y - start.y])}`;
    text += `h${w}v${h}h-${w}z`;
    start = { x, y };
  }
  return text;
}

function fillAttributes(colour) {
  if (colour.length === 9) {
    const alpha = parseInt(colour.slice(7), 16) / 255;
    return `fill="${colour.slice(0, 7)}" fill-opacity="${Number(alpha.toFixed(3))}"`;
  }
  return `fill="${colour}"`;
}

// `size` is [width, height] in CSS pixels; without it the picture is shown one pixel per cell.
export function toSvg(canvas, size = [canvas.width, canvas.height]) {
  const rects = rectanglesOf(canvas);
  const paths = [...rects.entries()]
    .sort(([, a], [, b]) => a[0].y - b[0].y || a[0].x - b[0].x)
    .map(([colour, list]) => `<path ${fillAttributes(colour)} d="${pathData(list)}"/>`);
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${size[0]}" height="${size[1]}" ` +
    `viewBox="0 0 ${canvas.width} ${canvas.height}" shape-rendering="crispEdges">` +
    paths.join("") +
    "</svg>\n"
  );
}
