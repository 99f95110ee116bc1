import { useLayoutEffect, useRef, useState, type KeyboardEvent, type PointerEvent } from "react";

import {
  clampRailWidth,
  keyedRailWidth,
  loadRailWidth,
  railMaximum,
  railMinWidth,
  railWidthText,
  saveRailWidth,
  shownRailWidth,
} from "./rail-width";

import "./RailDivider.css";

interface Drag {
  pointerId: number;
  startX: number;
  startWidth: number;
}

// The border between the rail and the space. It owns the rail's width and writes it to its parent, the home
// screen, whose grid reads it as --rail-width.
export function RailDivider() {
  const ref = useRef<HTMLDivElement>(null);
  const drag = useRef<Drag | null>(null);
  const [container, setContainer] = useState(0);
  const [stored, setStored] = useState(loadRailWidth);
  const [dragged, setDragged] = useState<number>();
  const shown = shownRailWidth({ container, dragged, stored });

  useLayoutEffect(() => {
    const home = ref.current?.parentElement;
    if (!home) return;
    const measure = () => setContainer(home.clientWidth);
    measure();
    if (typeof ResizeObserver === "undefined") {
      window.addEventListener("resize", measure);
      return () => window.removeEventListener("resize", measure);
    }
    const observer = new ResizeObserver(measure);
    observer.observe(home);
    return () => observer.disconnect();
  }, []);

  useLayoutEffect(() => {
    ref.current?.parentElement?.style.setProperty("--rail-width", `${shown}px`);
  }, [shown]);

  const keep = (width: number) => {
    setStored(width);
    saveRailWidth(width);
  };

  const ownPointer = (event: PointerEvent) =>
    drag.current !== null && drag.current.pointerId === event.pointerId ? drag.current : undefined;

  const draggedTo = (from: Drag, event: PointerEvent) =>
    clampRailWidth(from.startWidth + event.clientX - from.startX, container);

  const endDrag = () => {
    drag.current = null;
    setDragged(undefined);
  };

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0 || !event.isPrimary || drag.current) return;
    try {
      event.currentTarget.setPointerCapture(event.pointerId);
    } catch {
      // A pointer the engine no longer knows cannot be captured; the drag still follows its events here.
    }
    drag.current = { pointerId: event.pointerId, startX: event.clientX, startWidth: shown };
  };

  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const from = ownPointer(event);
    if (from) setDragged(draggedTo(from, event));
  };

  const onPointerUp = (event: PointerEvent<HTMLDivElement>) => {
    const from = ownPointer(event);
    if (!from) return;
    // A click without movement is no choice of width.
    if (event.clientX !== from.startX) keep(draggedTo(from, event));
    endDrag();
    if (event.currentTarget.hasPointerCapture?.(event.pointerId)) {
      event.currentTarget.releasePointerCapture(event.pointerId);
    }
  };

  const onLostPointerCapture = (event: PointerEvent<HTMLDivElement>) => {
    if (ownPointer(event)) endDrag();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const width = keyedRailWidth(event.key, shown, container);
    if (width === undefined) return;
    event.preventDefault();
    keep(width);
  };

  return (
    <div
      ref={ref}
      className="rail-divider"
      role="separator"
      tabIndex={0}
      aria-label="Ширина панели навигации"
      aria-controls="navigation-rail"
      aria-orientation="vertical"
      aria-valuemin={railMinWidth}
      aria-valuemax={railMaximum(container)}
      aria-valuenow={shown}
      aria-valuetext={railWidthText(shown)}
      title="Перетащи границу или используй стрелки ← и →"
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={onLostPointerCapture}
      onLostPointerCapture={onLostPointerCapture}
      onKeyDown={onKeyDown}
    />
  );
}
