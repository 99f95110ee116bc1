import type { Plugin } from "vite";

import { checkIndexHtml } from "./index-html.ts";

// Style sheets may carry pictures as data: URLs (the policy admits them for images), nothing else: a font or
// worklet inlined that way would be refused by the web view.
const FORBIDDEN_DATA_URL = /url\(\s*["']?data:(?!image\/)/i;

// Fails the production build before anything is written when the page would not run under the host's policy.
export function indexHtmlForm(): Plugin {
  return {
    name: "korvel:index-html-form",
    apply: "build",
    enforce: "post",
    generateBundle(_options, bundle) {
      const page = bundle["index.html"];
      if (!page || page.type !== "asset") {
        this.error("the build emitted no index.html");
      }
      const { problems, script, style } = checkIndexHtml(String(page.source));
      for (const [name, path] of [
        ["module script", script],
        ["style sheet", style],
      ] as const) {
        if (path !== undefined && !(path.slice(1) in bundle)) {
          problems.push(`index.html names the ${name} ${path}, which this build did not emit`);
        }
      }
      for (const [fileName, output] of Object.entries(bundle)) {
        if (
          output.type === "asset" &&
          fileName.endsWith(".css") &&
          FORBIDDEN_DATA_URL.test(String(output.source))
        ) {
          problems.push(`${fileName} inlines a non-image data: URL`);
        }
      }
      if (problems.length > 0) {
        this.error(`index.html does not have the form the host serves:\n  ${problems.join("\n  ")}`);
      }
    },
  };
}
