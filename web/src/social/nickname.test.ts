import { describe, expect, it } from "vitest";

import { isValidNickname, normalizeNickname } from "./nickname";

describe("normalizeNickname", () => {
  it.each([
    ["  @Iva_K ", "iva_k"],
    ["@@iva", "@iva"],
    ["iva", "iva"],
    ["@", ""],
    [" ", ""],
  ])("%j becomes %j", (text, normal) => {
    expect(normalizeNickname(text)).toBe(normal);
  });
});

describe("isValidNickname", () => {
  it.each([
    ["abc", true],
    ["a".repeat(24), true],
    [" @Iva_K9 ", true],
    ["ab", false],
    ["a".repeat(25), false],
    ["@@iva", false],
    ["ива", false],
    ["iva-k", false],
    ["iva k", false],
    ["", false],
  ])("%j: %s", (text, valid) => {
    expect(isValidNickname(text)).toBe(valid);
  });
});
