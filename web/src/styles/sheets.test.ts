import { describe, expect, it } from "vitest";

// The page's modules as text, and the component sheets beside them, by path from this folder (whose own
// global sheets Vite names "./...").
const modules = import.meta.glob<string>(["../**/*.{ts,tsx}", "!../**/*.test.{ts,tsx}"], {
  query: "?raw",
  import: "default",
  eager: true,
});
const componentSheets = Object.keys(import.meta.glob("../**/*.css")).filter((path) => path.startsWith("../"));

const importLines = (path: string) =>
  (modules[path] ?? "").split("\n").filter((line) => line.startsWith("import "));

describe("style sheets", () => {
  it("finds the component sheets", () => {
    expect(componentSheets).toContain("../home/Home.css");
  });

  // A sheet no module imports never reaches the page. Imported last, it follows the sheets of every component
  // its own component uses, so at equal specificity the user's rule wins over the used component's.
  it.each(componentSheets)("%s is imported last by the module of its name beside it", (sheet) => {
    const base = sheet.replace(/\.css$/, "");
    const owner = [`${base}.tsx`, `${base}.ts`].find((path) => path in modules);
    expect(owner, `no ${base}.tsx or .ts beside the sheet`).toBeDefined();
    expect(importLines(owner!).at(-1)).toBe(`import "./${sheet.split("/").at(-1)}";`);
  });

  it("puts the global rules first, before the app and every component sheet", () => {
    expect(importLines("../shell/main.tsx")[0]).toBe('import "../styles/index.css";');
  });
});
