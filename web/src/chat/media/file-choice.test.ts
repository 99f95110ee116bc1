import { describe, expect, it } from "vitest";

// The host's GoogleTest reads the same table: both sides must judge every name alike.
import sharedTable from "../../../../tests/data/file_names.json";
import { isOfferableFile, isValidFileName } from "./file-choice";

type TableName = string | [string, number][];

const nameOf = (name: TableName): string =>
  typeof name === "string" ? name : name.map(([piece, times]) => piece.repeat(times)).join("");

const accepted = sharedTable.accepted as { case: string; name: TableName; accepted: boolean }[];

describe("the file name rule", () => {
  it.each(accepted)("$case", (entry) => {
    expect(isValidFileName(nameOf(entry.name))).toBe(entry.accepted);
  });

  // A JS string can hold half a surrogate pair, which has no UTF-8 form; the host would refuse the upload.
  it.each([
    ["a lone high surrogate", "a\ud800.txt"],
    ["a lone low surrogate", "\udc00.txt"],
    ["a pair in the wrong order", "\ude00\ud83d"],
  ])("refuses %s", (_, name) => {
    expect(isValidFileName(name)).toBe(false);
  });
});

describe("the files the composer offers", () => {
  const MAX = 52_428_800;
  it.each([
    { case: "an empty file", name: "a.txt", size: 0, offered: false },
    { case: "one byte", name: "a.txt", size: 1, offered: true },
    { case: "exactly 50 MiB", name: "a.bin", size: MAX, offered: true },
    { case: "one byte over 50 MiB", name: "a.bin", size: MAX + 1, offered: false },
    { case: "a name the rule refuses", name: "..", size: 10, offered: false },
  ])("$case", ({ name, size, offered }) => {
    expect(isOfferableFile({ name, size })).toBe(offered);
  });
});
