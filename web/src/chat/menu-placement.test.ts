import { describe, expect, it } from "vitest";

import { placeMenu } from "./menu-placement";

const menu = { width: 160, height: 120 };
const view = { width: 760, height: 620 };

describe("placeMenu", () => {
  it.each([
    { name: "room all around", x: 300, y: 200, at: { left: 300, top: 200 } },
    { name: "at the right edge", x: 700, y: 200, at: { left: 594, top: 200 } },
    { name: "at the bottom edge", x: 300, y: 600, at: { left: 300, top: 494 } },
    { name: "in the bottom right corner", x: 760, y: 620, at: { left: 594, top: 494 } },
    { name: "left of the window", x: -40, y: 2, at: { left: 6, top: 6 } },
    { name: "exactly at the margin", x: 594, y: 494, at: { left: 594, top: 494 } },
  ])("$name", ({ x, y, at }) => {
    expect(placeMenu(x, y, menu, view)).toEqual(at);
  });

  it("keeps a menu larger than the window at its top left margin", () => {
    expect(placeMenu(400, 300, { width: 900, height: 700 }, view)).toEqual({ left: 6, top: 6 });
  });
});
