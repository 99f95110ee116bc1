import { iconGrids, type IconName } from "./icon-grids";

export const ICON_GRID = 17;

interface Run {
  x: number;
  y: number;
  width: number;
  height: number;
}

// Runs of ink in each row, each grown downwards while the next row repeats it exactly. The rectangles never
// overlap, so the path fills the same under the even-odd rule as under any other.
function rectangles(rows: readonly string[]): Run[] {
  const done: Run[] = [];
  let open: Run[] = [];
  rows.forEach((row, y) => {
    const next: Run[] = [];
    for (const match of row.matchAll(/x+/g)) {
      const x = match.index;
      const width = match[0].length;
      const above = open.find((run) => run.x === x && run.width === width);
      if (above) {
        above.height += 1;
        next.push(above);
      } else {
        next.push({ x, y, width, height: 1 });
      }
    }
    done.push(...open.filter((run) => !next.includes(run)));
    open = next;
  });
  return [...done, ...open].sort((a, b) => a.y - b.y || a.x - b.x);
}

export function gridPath(rows: readonly string[]): string {
  return rectangles(rows)
    .map(({ x, y, width, height }) => `M${x} ${y}h${width}v${height}h-${width}z`)
    .join("");
}

export const iconPaths: Readonly<Record<IconName, string>> = Object.fromEntries(
  Object.entries(iconGrids).map(([name, rows]) => [name, gridPath(rows)]),
) as Record<IconName, string>;

export const isIconName = (name: string): name is IconName => Object.hasOwn(iconPaths, name);
