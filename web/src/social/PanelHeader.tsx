import type { ReactNode } from "react";

import "./PanelHeader.css";

export interface PanelHeaderProps {
  title: string;
  text: ReactNode;
  tools: ReactNode;
}

// The header bar shared by the friends and profile panes.
export function PanelHeader({ title, text, tools }: PanelHeaderProps) {
  return (
    <header className="bar">
      <div>
        <h1>{title}</h1>
        <p>{text}</p>
      </div>
      {tools}
    </header>
  );
}
