import { tmpdir } from "node:os";
import { join } from "node:path";

import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

// Builds the look-around page dev/harness.html (`npm run build:harness`) into a folder of its own, never the
// product's dist/: $HARNESS_OUT, or korvel-page-harness in the temporary folder. Serve that folder on
// 127.0.0.1 with any static server and open /harness.html.
export default defineConfig({
  root: import.meta.dirname,
  base: "/",
  publicDir: "../public",
  plugins: [react()],
  build: {
    outDir: process.env.HARNESS_OUT ?? join(tmpdir(), "korvel-page-harness"),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    rollupOptions: { input: "harness.html" },
  },
});
