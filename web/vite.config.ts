import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";

import { indexHtmlForm } from "./build/index-html-plugin.ts";

export default defineConfig({
  plugins: [react(), indexHtmlForm()],
  // The development policy admits the development server's socket on this port only.
  server: { port: 1420, strictPort: true },
  build: {
    // Every file must be a real asset: the policy refuses data: URLs for anything but pictures.
    assetsInlineLimit: 0,
    // The polyfill would be an inline script, which the production policy refuses.
    modulePreload: { polyfill: false },
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}", "build/**/*.test.ts"],
    setupFiles: ["src/test-setup.ts"],
    restoreMocks: true,
    unstubGlobals: true,
  },
});
