import { describe, expect, it } from "vitest";

import { formatFileSize } from "./file-size";

describe("formatFileSize", () => {
  it.each([
    [undefined, ""],
    [0, ""],
    [-5, ""],
    [Number.NaN, ""],
    [1, "1 Б"],
    [1023, "1023 Б"],
    [1024, "1 КБ"],
    [1536, "1,5 КБ"],
    [1024 * 1024 - 1, "1024 КБ"],
    [1024 * 1024, "1 МБ"],
    [1_572_864, "1,5 МБ"],
    [1024 * 1024 + 52, "1 МБ"],
    [52_428_800, "50 МБ"],
    [3 * 1024 * 1024 * 1024, "3072 МБ"],
  ])("shows %s bytes as %j", (bytes, text) => {
    expect(formatFileSize(bytes)).toBe(text);
  });
});
