import { describe, expect, it } from "vitest";

import {
  clampRailWidth,
  keyedRailWidth,
  parseStoredWidth,
  railMaximum,
  railWidthText,
  shownRailWidth,
} from "./rail-width";

describe("rail width rules", () => {
  it.each([
    // The space keeps 510 px: a narrow home cannot widen the rail at all.
    [600, 180],
    [690, 180],
    [691, 181],
    [700, 190],
    [929, 419],
    [930, 420],
    [2000, 420],
  ])("a home %i px wide lets the rail grow to %i px", (container, maximum) => {
    expect(railMaximum(container)).toBe(maximum);
  });

  it.each([
    ["below the minimum", 100, 1000, 180],
    ["above the maximum", 500, 1000, 420],
    ["a fraction, rounded", 250.5, 1000, 251],
    ["within the range", 300, 1000, 300],
    ["anything on a home too narrow to resize", 300, 650, 180],
  ])("clamps %s", (_name, width, container, clamped) => {
    expect(clampRailWidth(width, container)).toBe(clamped);
  });

  it.each([
    ["the default on a 1000 px home", {}, 1000, 260],
    ["the default on an 800 px home", {}, 800, 222],
    ["the default on a 1400 px home", {}, 1400, 305],
    ["the default on a 700 px home, cut to its maximum", {}, 700, 190],
    ["a stored width", { stored: 350 }, 1400, 350],
    ["a stored width too wide for this home", { stored: 400 }, 800, 290],
    ["a dragged width over the stored one", { stored: 350, dragged: 240 }, 1400, 240],
  ])("shows %s", (_name, widths, container, shown) => {
    expect(shownRailWidth({ container, ...widths })).toBe(shown);
  });

  it.each([
    ["ArrowLeft", 260, 1000, 250],
    ["ArrowRight", 260, 1000, 270],
    ["ArrowLeft", 185, 1000, 180],
    ["ArrowRight", 415, 1000, 420],
    ["Home", 300, 1000, 180],
    ["End", 300, 1000, 420],
    ["End", 200, 700, 190],
    ["ArrowRight", 180, 650, 180],
  ])("%s from %i px on a %i px home gives %i px", (key, shown, container, width) => {
    expect(keyedRailWidth(key, shown, container)).toBe(width);
  });

  it.each(["ArrowUp", "Enter", " ", "PageDown", "a"])("leaves the key %j alone", (key) => {
    expect(keyedRailWidth(key, 260, 1000)).toBeUndefined();
  });

  it.each([
    [null, undefined],
    ["", undefined],
    ["  ", undefined],
    ["abc", undefined],
    ["Infinity", undefined],
    ["179.9", undefined],
    ["-300", undefined],
    ["180", 180],
    ["400", 400],
    ["260.5", 260.5],
  ])("reads the stored text %j as %j", (text, width) => {
    expect(parseStoredWidth(text)).toBe(width);
  });

  it("names the width in pixels", () => {
    expect(railWidthText(264)).toBe("264 пикс.");
  });
});
