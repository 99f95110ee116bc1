// Collects the texts that the page sets in the pixel font, so the font check can ask for each of their
// characters. Two sources: the list in tools/art/pixel-texts.txt, and the page's own sources. In the
// sources, the style sheets say which elements get the "Pixel" family (a rule whose font-family, directly
// or through a custom property, names Pixel); every JSX element of such a tag or class then contributes
// its literal text: JSX text and string literals among its children, not attribute values.

import { existsSync, readdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join, relative } from "node:path";

export function readTextList(file) {
  return readFileSync(file, "utf8")
    .split("\n")
    .map((line) => line.replace(/\r$/, ""))
    .filter((line) => line.trim() !== "" && !line.startsWith("#"))
    .map((text) => ({ text, from: relative(process.cwd(), file) }));
}

function filesUnder(dir, pattern) {
  if (!existsSync(dir)) return [];
  const out = [];
  for (const entry of readdirSync(dir, { withFileTypes: true }).sort((a, b) =>
    a.name.localeCompare(b.name),
  )) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) {
      if (entry.name !== "node_modules") out.push(...filesUnder(path, pattern));
    } else if (pattern.test(entry.name)) {
      out.push(path);
    }
  }
  return out;
}

const stripComments = (css) => css.replace(/\/\*[\s\S]*?\*\//g, "");

// Tags and classes whose rules give them the Pixel family. Only the last compound of each selector counts
// ("h1", ".rooftop .tag" -> "tag"), so an element is taken as Pixel wherever it stands; that can only add
// texts to check, never hide one.
export function pixelSelectors(cssTexts) {
  const rules = [];
  for (const css of cssTexts) {
    const text = stripComments(css);
    // Innermost "selector { declarations }" blocks; at-rule wrappers such as @media keep their inner rules.
    const rule = /([^{}]+)\{([^{}]*)\}/g;
    let match;
    while ((match = rule.exec(text))) rules.push({ selector: match[1].trim(), body: match[2] });
  }
  const pixelProperties = new Set();
  const namesPixel = (value) =>
    /(^|[\s,"'])Pixel(["'\s,]|$)/.test(value) ||
    [...value.matchAll(/var\(\s*(--[\w-]+)/g)].some((m) => pixelProperties.has(m[1]));
  // Custom properties may be defined anywhere, so collect them to a fixed point before reading families.
  for (let changed = true; changed;) {
    changed = false;
    for (const { body } of rules) {
      for (const [, name, value] of body.matchAll(/(--[\w-]+)\s*:\s*([^;]+)/g)) {
        if (!pixelProperties.has(name) && namesPixel(value)) {
          pixelProperties.add(name);
          changed = true;
        }
      }
    }
  }
  const tags = new Set();
  const classes = new Set();
  for (const { selector, body } of rules) {
    if (selector.startsWith("@")) continue;
    const families = [...body.matchAll(/(?:^|;|\s)font(?:-family)?\s*:\s*([^;]+)/g)].map((m) => m[1]);
    if (!families.some(namesPixel)) continue;
    for (const one of selector.split(",")) {
      const compounds = one.trim().split(/\s*[>+~]\s*|\s+/);
      const last = compounds[compounds.length - 1].replace(/::?[\w-]+(\([^)]*\))?/g, "");
      const tag = last.match(/^[a-zA-Z][\w-]*/);
      if (tag) tags.add(tag[0].toLowerCase());
      for (const [, cls] of last.matchAll(/\.([\w-]+)/g)) classes.add(cls);
    }
  }
  return { tags, classes };
}

function loadTypeScript(webDir) {
  try {
    return createRequire(join(webDir, "package.json"))("typescript");
  } catch {
    return null;
  }
}

// Class names an element's className attribute can carry: every word of its string literals.
function classWords(ts, attribute) {
  const words = new Set();
  const visit = (node) => {
    if (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node)) {
      for (const w of node.text.split(/\s+/)) if (w) words.add(w);
    } else if (ts.isTemplateHead(node) || ts.isTemplateMiddle(node) || ts.isTemplateTail(node)) {
      for (const w of node.text.split(/\s+/)) if (w) words.add(w);
    }
    ts.forEachChild(node, visit);
  };
  if (attribute.initializer) visit(attribute.initializer);
  return words;
}

function literalTexts(ts, element) {
  const texts = [];
  const visit = (node) => {
    if (ts.isJsxAttributes(node)) return;
    if (ts.isJsxText(node)) {
      const text = node.text.replace(/\s+/g, " ").trim();
      if (text) texts.push(text);
    } else if (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node)) {
      if (node.text) texts.push(node.text);
    } else if (ts.isTemplateHead(node) || ts.isTemplateMiddle(node) || ts.isTemplateTail(node)) {
      if (node.text) texts.push(node.text);
    }
    ts.forEachChild(node, visit);
  };
  if (ts.isJsxElement(element)) element.children.forEach(visit);
  return texts;
}

// Returns { texts: [{ text, from }], sources: number of files read } or throws when the page has sources
// but the TypeScript parser (a dependency of the page) is not installed. The parser is looked up from
// `parserFrom`, the page's folder unless given.
export function collectSourceTexts(webDir, parserFrom = webDir) {
  const srcDir = join(webDir, "src");
  const cssFiles = filesUnder(srcDir, /\.css$/);
  const codeFiles = filesUnder(srcDir, /\.(tsx|jsx)$/);
  if (codeFiles.length === 0) return { texts: [], sources: cssFiles.length };
  const ts = loadTypeScript(parserFrom);
  if (!ts)
    throw new Error(`cannot load the TypeScript parser from ${parserFrom}: run "npm ci" in web/ first`);
  const { tags, classes } = pixelSelectors(cssFiles.map((f) => readFileSync(f, "utf8")));
  const texts = [];
  for (const file of codeFiles) {
    const source = ts.createSourceFile(
      file,
      readFileSync(file, "utf8"),
      ts.ScriptTarget.Latest,
      true,
      ts.ScriptKind.TSX,
    );
    const visit = (node) => {
      const opening = ts.isJsxElement(node)
        ? node.openingElement
        : ts.isJsxSelfClosingElement(node)
          ? node
          : null;
      if (opening) {
        const tag = opening.tagName.getText(source);
        const classAttribute = opening.attributes.properties.find(
          (p) => ts.isJsxAttribute(p) && p.name.getText(source) === "className",
        );
        const words = classAttribute ? classWords(ts, classAttribute) : new Set();
        const pixel = tags.has(tag) || [...words].some((w) => classes.has(w));
        if (pixel) {
          const { line } = source.getLineAndCharacterOfPosition(opening.getStart(source));
          const from = `${relative(process.cwd(), file)}:${line + 1}`;
          for (const text of literalTexts(ts, node)) texts.push({ text, from });
        }
      }
      ts.forEachChild(node, visit);
    };
    visit(source);
  }
  return { texts, sources: cssFiles.length + codeFiles.length };
}
