// @vitest-environment node
import { existsSync, readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

import { describe, expect, it } from "vitest";

import { checkIndexHtml } from "./index-html.ts";

const SCRIPT = `<script type="module" crossorigin src="/assets/index-DIbn9QeN.js"></script>`;
const STYLE = `<link rel="stylesheet" crossorigin href="/assets/index--wfIaSaE.css">`;
const HEAD = [
  `<meta charset="UTF-8" />`,
  `<meta name="viewport" content="width=device-width, initial-scale=1" />`,
  `<meta name="theme-color" content="#101f3a" />`,
  `<title>Korvel Zari</title>`,
  SCRIPT,
  STYLE,
];

function page(head: string[] = HEAD, body = `<div id="root"></div>`, lang = "ru"): string {
  return `<!doctype html>\n<html lang="${lang}">\n  <head>\n    ${head.join("\n    ")}\n  </head>\n  <body>\n    ${body}\n  </body>\n</html>\n`;
}

describe("checkIndexHtml", () => {
  it("accepts the page and names its bundle and style sheet", () => {
    expect(checkIndexHtml(page())).toEqual({
      problems: [],
      script: "/assets/index-DIbn9QeN.js",
      style: "/assets/index--wfIaSaE.css",
    });
  });

  it("accepts the same page without line breaks and with attributes in another order", () => {
    const compact = page([
      ...HEAD.slice(0, 4),
      `<script crossorigin src="/assets/index-a1.js" type="module"></script>`,
      `<link href="/assets/index-b2.css" crossorigin rel="stylesheet">`,
    ]).replace(/\n\s*/g, "");
    expect(checkIndexHtml(compact).problems).toEqual([]);
  });

  const inlineScript = `<script type="module">import "/x.js"</script>`;
  const preload = `<link rel="modulepreload" crossorigin href="/assets/vendor-x1.js">`;
  it.each([
    ["an inline script", page([...HEAD, inlineScript]), /found <script type="module">/],
    ["an inline style", page([...HEAD, `<style>body{}</style>`]), /found <style>/],
    ["a preload link", page([...HEAD.slice(0, 5), preload, STYLE]), /modulepreload/],
    [
      "a script without crossorigin",
      page([...HEAD.slice(0, 4), SCRIPT.replace(" crossorigin", ""), STYLE]),
      /missing attribute "crossorigin"/,
    ],
    [
      "a style sheet from elsewhere",
      page([...HEAD.slice(0, 5), STYLE.replace("/assets/", "https://cdn.example/")]),
      /attribute "href"/,
    ],
    ["script and style swapped", page([...HEAD.slice(0, 4), STYLE, SCRIPT]), /expected <script/],
    ["another language", page(HEAD, undefined, "en"), /attribute "lang"/],
    [
      "another title",
      page([...HEAD.slice(0, 3), `<title>Korvel</title>`, SCRIPT, STYLE]),
      /unexpected text "Korvel"/,
    ],
    ["a root with content", page(HEAD, `<div id="root">загрузка</div>`), /unexpected text "загрузка"/],
    [
      "a second element in the body",
      page(HEAD, `<div id="root"></div><noscript></noscript>`),
      /expected <\/body>, found <noscript>/,
    ],
    ["a comment", page(HEAD, `<!-- root --><div id="root"></div>`), /unexpected comment/],
    ["no style sheet", page(HEAD.slice(0, 5)), /expected <link/],
    [
      "an inline style attribute",
      page(HEAD, `<div id="root" style="color:red"></div>`),
      /unexpected attribute "style"/,
    ],
  ])("refuses %s", (_name, html, problem) => {
    const { problems } = checkIndexHtml(html);
    expect(problems.length).toBeGreaterThan(0);
    expect(problems.join("\n")).toMatch(problem);
  });
});

// The build checks its own output; this catches a dist/ left behind by a build that skipped that check.
const built = fileURLToPath(new URL("../dist/index.html", import.meta.url));
describe.runIf(existsSync(built))("the built index.html", () => {
  it("has the form the host serves", () => {
    expect(checkIndexHtml(readFileSync(built, "utf8")).problems).toEqual([]);
  });
});
