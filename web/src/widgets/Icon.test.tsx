import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { Icon } from "./Icon";
import { iconGrids, type IconName } from "./icon-grids";
import { ICON_GRID, gridPath, iconPaths } from "./icon-paths";

// Fills the cells a path of "M x y h w v h h -w z" rectangles covers, counting how often each is covered.
function rasterize(path: string): number[][] {
  const cells = Array.from({ length: ICON_GRID }, () => Array<number>(ICON_GRID).fill(0));
  for (const [, x, y, w, h, back] of path.matchAll(/M(\d+) (\d+)h(\d+)v(\d+)h-(\d+)z/g)) {
    expect(back).toBe(w);
    for (let row = Number(y); row < Number(y) + Number(h); row++) {
      for (let col = Number(x); col < Number(x) + Number(w); col++) cells[row]![col]! += 1;
    }
  }
  return cells;
}

const names = Object.keys(iconGrids) as IconName[];

describe("iconPaths", () => {
  it("holds the 25 named pictures", () => {
    expect(names).toHaveLength(25);
    expect(Object.keys(iconPaths).sort()).toEqual([...names].sort());
  });

  it.each(names)("%s covers exactly its grid's ink, each cell once", (name) => {
    const rows = iconGrids[name];
    expect(rows).toHaveLength(ICON_GRID);
    const expected = rows.map((row) => [...row].map((cell) => (cell === "x" ? 1 : 0)));
    expect(rows.every((row) => row.length === ICON_GRID)).toBe(true);
    expect(iconPaths[name].replace(/M\d+ \d+h\d+v\d+h-\d+z/g, "")).toBe("");
    expect(rasterize(iconPaths[name])).toEqual(expected);
  });

  it("merges a run repeated in the next rows into one rectangle", () => {
    expect(gridPath(["xx.", "xx.", ".x."])).toBe("M0 0h2v2h-2zM1 2h1v1h-1z");
  });
});

describe("Icon", () => {
  it("draws the named path in the text colour, hidden from assistive technology", () => {
    const { container } = render(<Icon name="lock" />);
    const svg = container.querySelector("svg.icon")!;
    expect(svg.getAttribute("viewBox")).toBe("0 0 17 17");
    expect(svg.getAttribute("fill")).toBe("currentColor");
    expect(svg.getAttribute("aria-hidden")).toBe("true");
    const paths = svg.querySelectorAll("path");
    expect(paths).toHaveLength(1);
    expect(paths[0]!.getAttribute("d")).toBe(iconPaths.lock);
    expect(paths[0]!.getAttribute("fill-rule")).toBe("evenodd");
  });

  it("crosses the picture out with slash", () => {
    const { container } = render(<Icon name="mic" slash />);
    const slash = container.querySelectorAll("path")[1]!;
    expect(slash.getAttribute("d")).toBe("M1 1L16 16");
    expect(slash.getAttribute("stroke-width")).toBe("2");
  });

  it.each(["nonsense", "toString", "constructor"])(
    "draws an empty picture of the usual size for %j",
    (name) => {
      const { container } = render(<Icon name={name as IconName} />);
      const svg = container.querySelector("svg.icon")!;
      expect(svg.getAttribute("width")).toBe("17");
      expect(svg.querySelector("path")!.getAttribute("d")).toBe("");
    },
  );
});
