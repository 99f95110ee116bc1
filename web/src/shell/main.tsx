import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

import { App } from "./App";
import { keepSelectAllInFields } from "./select-all-guard";
import "../styles/index.css";

keepSelectAllInFields(document);

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
