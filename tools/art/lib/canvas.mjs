// A grid of colour cells that the pictures are painted into before they are written out. A cell holds a
// colour text ("#rrggbb" or "#rrggbbaa") or null for transparent; later paint replaces earlier paint, so a
// picture is a stack of layers and every cell ends up with exactly one colour.

export class Canvas {
  constructor(width, height) {
    this.width = width;
    this.height = height;
    this.cells = new Array(width * height).fill(null);
  }

  inside(x, y) {
    return x >= 0 && y >= 0 && x < this.width && y < this.height;
  }

  get(x, y) {
    return this.inside(x, y) ? this.cells[y * this.width + x] : null;
  }

  set(x, y, colour) {
    if (!this.inside(x, y)) return;
    this.cells[y * this.width + x] = colour;
  }

  // Paints only where something is painted already: highlights and shading stay inside a silhouette.
  setOver(x, y, colour) {
    if (this.get(x, y) !== null) this.set(x, y, colour);
  }
}

// Rows of characters, one character a cell; the palette names the colour of each character and "." (or a
// character missing from the palette) leaves the cell as it is. With `mirror` the rows are the left half of
// a symmetric picture and are completed by their reflection, which keeps faces and figures exactly even.
export function paintRows(canvas, rows, palette, options = {}) {
  const { x = 0, y = 0, mirror = false } = options;
  const width = rows[0].length;
  const uneven = rows.findIndex((row) => row.length !== width);
  if (uneven >= 0)
    throw new Error(`grid row ${uneven} is ${rows[uneven].length} cells wide, row 0 is ${width}`);
  rows.forEach((row, dy) => {
    const line = mirror ? row + [...row].reverse().join("") : row;
    [...line].forEach((ch, dx) => {
      const colour = palette[ch];
      if (colour === undefined || ch === ".") return;
      canvas.set(x + dx, y + dy, colour);
    });
  });
}

// Grids in the data files are template literals: one row a line, indentation and blank lines ignored.
export function rowsOf(text) {
  return text
    .split("\n")
    .map((line) => line.trim())
    .filter((line) => line.length > 0);
}
