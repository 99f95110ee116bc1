import type { ReactNode } from "react";

import "./RailHead.css";

// The head of a rail section: its title and its one action button.
export function RailHead({
  title,
  action,
  icon,
  onAction,
  className,
}: {
  title: string;
  action: string;
  icon: ReactNode;
  onAction: () => void;
  className?: string;
}) {
  return (
    <div className="roster-head">
      <h2>{title}</h2>
      <button
        type="button"
        className={className ? `pixel-btn ${className}` : "pixel-btn"}
        title={action}
        aria-label={action}
        onClick={onAction}
      >
        {icon}
      </button>
    </div>
  );
}
