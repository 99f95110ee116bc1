#!/usr/bin/env node
// Checks that the pixel font has a glyph for every character of every text the page sets in it: the texts
// listed in tools/art/pixel-texts.txt and the literal texts of the page's Pixel elements in web/src. Those
// texts are shown upper case, so each is upper-cased (Russian rules) before its characters are looked up.
// Exits 1 naming each missing character and where it is used; 2 when it cannot run.
//   node tools/art/check-font.mjs [--font FILE] [--texts FILE] [--web DIR]

import { readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { readCmap } from "./lib/read-font.mjs";
import { collectSourceTexts, readTextList } from "./lib/pixel-texts.mjs";

const here = dirname(fileURLToPath(import.meta.url));

function parseArgs(argv) {
  const args = {
    font: join(here, "../../web/public/art/grid.ttf"),
    texts: join(here, "pixel-texts.txt"),
    web: join(here, "../../web"),
  };
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, "");
    if (!(key in args) || argv[i + 1] === undefined)
      throw new Error(`unknown or incomplete argument "${argv[i]}"`);
    args[key] = resolve(argv[i + 1]);
  }
  return args;
}

// Characters of the texts that the font lacks, each with the first few places that use it.
export function missingCharacters(texts, covered) {
  const missing = new Map();
  for (const { text, from } of texts) {
    for (const ch of text.toLocaleUpperCase("ru")) {
      if (/\s/.test(ch) && ch !== "\u00a0") continue;
      if (covered.has(ch.codePointAt(0))) continue;
      if (!missing.has(ch)) missing.set(ch, []);
      const uses = missing.get(ch);
      if (uses.length < 3) uses.push(`${from}: "${text}"`);
    }
  }
  return missing;
}

function main() {
  let args;
  let covered;
  let texts;
  let sources;
  try {
    args = parseArgs(process.argv.slice(2));
    covered = readCmap(readFileSync(args.font));
    const listed = readTextList(args.texts);
    const found = collectSourceTexts(args.web);
    texts = [...listed, ...found.texts];
    sources = { listed: listed.length, found: found.texts.length, files: found.sources };
  } catch (error) {
    console.error(`check-font: ${error.message}`);
    return 2;
  }
  const missing = missingCharacters(texts, covered);
  console.log(
    `check-font: ${texts.length} pixel texts (${sources.listed} listed, ${sources.found} from ${sources.files} ` +
      `page sources) against ${covered.size} characters of ${args.font}`,
  );
  if (missing.size === 0) {
    console.log("check-font: every character is in the font");
    return 0;
  }
  for (const [ch, uses] of missing) {
    const code = ch.codePointAt(0).toString(16).toUpperCase().padStart(4, "0");
    console.error(`missing U+${code} "${ch}", used in:\n  ${uses.join("\n  ")}`);
  }
  console.error(`check-font: ${missing.size} characters missing; add them to tools/art/data/glyphs.mjs`);
  return 1;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) process.exit(main());
