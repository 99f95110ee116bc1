// The global rules come first, so every component's own sheet follows them.
import "../styles/index.css";

import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

import { App } from "./App";
import { keepSelectAllInFields } from "./select-all-guard";

keepSelectAllInFields(document);

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
