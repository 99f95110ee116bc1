import { useEffect, useState, type MouseEvent } from "react";

import {
  close,
  internalToggleMaximize,
  isFrameless,
  isMaximized,
  minimize,
  startDragging,
  toggleMaximize,
} from "../core/host-bridge";
import { Icon } from "../widgets/Icon";
import type { IconName } from "../widgets/icon-grids";

import "./WindowBar.css";

// The window operations change the window, not the page: nobody waits for them, and a failure leaves the page
// as it was.
function request(operation: () => Promise<unknown>): void {
  operation().catch(() => {});
}

// The host's window has no frame of its own, so without this bar it could be neither moved nor closed. A page
// opened anywhere else (a plain browser, a framed window) draws none.
export function WindowBar() {
  if (!isFrameless()) return null;
  return (
    <header className="window-bar windows">
      <WindowDrag />
      <WindowControls />
    </header>
  );
}

// The strip that moves the window. Its children take no pointer events, so every press lands on the region
// itself; a press that reaches it from anywhere else (a control inside it, say) is not a drag.
export function WindowDrag() {
  const onMouseDown = (event: MouseEvent<HTMLDivElement>) => {
    if (event.button !== 0 || event.target !== event.currentTarget) return;
    event.preventDefault();
    request(event.detail === 2 ? internalToggleMaximize : startDragging);
  };
  return (
    <div className="window-drag" onMouseDown={onMouseDown}>
      <img src="/art/vessik.svg" alt="" />
      <span>
        Korvel <b>Zari</b>
      </span>
    </div>
  );
}

interface WindowButton {
  label: string;
  icon: IconName;
  run: () => Promise<unknown>;
  className?: string;
}

function windowButtons(maximized: boolean): WindowButton[] {
  return [
    { label: "Свернуть", icon: "minimize", run: minimize },
    maximized
      ? { label: "Восстановить размер", icon: "restore", run: toggleMaximize }
      : { label: "Развернуть", icon: "maximize", run: toggleMaximize },
    { label: "Закрыть окно", icon: "close", run: close, className: "win-close" },
  ];
}

export function WindowControls() {
  const maximized = useMaximized();
  return (
    <div className="window-controls">
      {windowButtons(maximized).map(({ label, icon, run, className }) => (
        <button
          key={icon === "restore" ? "maximize" : icon}
          type="button"
          className={className}
          aria-label={label}
          title={label}
          onClick={() => request(run)}
        >
          <Icon name={icon} />
        </button>
      ))}
    </div>
  );
}

// Whether the window is maximized, asked once and again after every resize, since the window manager, a double
// click on the bar and the middle button all change it. Each answer is taken as it arrives.
function useMaximized(): boolean {
  const [maximized, setMaximized] = useState(false);
  useEffect(() => {
    let current = true;
    const refresh = () => {
      isMaximized().then(
        (answer) => {
          if (current && typeof answer === "boolean") setMaximized(answer);
        },
        () => {},
      );
    };
    refresh();
    window.addEventListener("resize", refresh);
    return () => {
      current = false;
      window.removeEventListener("resize", refresh);
    };
  }, []);
  return maximized;
}
