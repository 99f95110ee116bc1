import { useLayoutEffect, useRef, useState, type KeyboardEvent, type PointerEvent } from "react";
import { createPortal } from "react-dom";

import { Icon } from "../../widgets/Icon";
import { useModalDialog } from "../../widgets/useModalDialog";
import { viewerTexts as texts } from "./attachment-texts";
import type { MediaSize } from "./MediaElement";
import "./PhotoViewer.css";

export interface PhotoViewerProps {
  url: string;
  name: string;
  // The photo's natural size.
  size: MediaSize;
  close: () => void;
}

// The magnifications the viewer steps through; the first fits the photo into the window.
const zoomSteps = [1, 1.5, 2, 3, 4] as const;
const LAST_STEP = zoomSteps.length - 1;
// A click on the canvas switches between fitting and this step.
const DOUBLE_STEP = 2;
// A press that moves less than this is still a click.
const DRAG_PX = 3;

const stepText = new Intl.NumberFormat("ru-RU", { maximumFractionDigits: 1 });

interface Drag {
  pointer: number;
  x: number;
  y: number;
  moved: boolean;
}

// One photo over the whole window, with zoom steps and panning by mouse.
export function PhotoViewer({ url, name, size, close }: PhotoViewerProps) {
  const dialog = useRef<HTMLDialogElement>(null);
  const stage = useRef<HTMLDivElement>(null);
  const handlers = useModalDialog(dialog, close);
  const [zoom, setZoom] = useState(0);
  const drag = useRef<Drag | null>(null);
  const dragged = useRef(false);
  const step = zoomSteps[zoom] ?? 1;

  useLayoutEffect(() => {
    const element = stage.current;
    if (!element) return;
    element.scrollLeft = (element.scrollWidth - element.clientWidth) / 2;
    element.scrollTop = (element.scrollHeight - element.clientHeight) / 2;
  }, [zoom]);

  const zoomTo = (next: number) => setZoom(Math.max(0, Math.min(LAST_STEP, next)));

  // Keys stay inside: the message under the viewer and the home behind it must not act on them.
  const onKeyDown = (event: KeyboardEvent<HTMLDialogElement>) => {
    event.stopPropagation();
    if (event.metaKey || event.ctrlKey || event.altKey) return;
    const actions: Record<string, () => void> = {
      "+": () => zoomTo(zoom + 1),
      "=": () => zoomTo(zoom + 1),
      "-": () => zoomTo(zoom - 1),
      "0": () => zoomTo(0),
      Escape: close,
    };
    const action = actions[event.key];
    if (!action) return;
    event.preventDefault();
    action();
  };

  const onPointerDown = (event: PointerEvent<HTMLButtonElement>) => {
    dragged.current = false;
    if (event.pointerType !== "mouse" || zoom === 0 || event.button !== 0) return;
    event.currentTarget.setPointerCapture(event.pointerId);
    drag.current = { pointer: event.pointerId, x: event.clientX, y: event.clientY, moved: false };
  };
  const onPointerMove = (event: PointerEvent<HTMLButtonElement>) => {
    const current = drag.current;
    if (!current || current.pointer !== event.pointerId) return;
    const dx = event.clientX - current.x;
    const dy = event.clientY - current.y;
    if (!current.moved && Math.hypot(dx, dy) < DRAG_PX) return;
    current.moved = true;
    stage.current?.scrollBy(-dx, -dy);
    current.x = event.clientX;
    current.y = event.clientY;
  };
  const endDrag = (event: PointerEvent<HTMLButtonElement>) => {
    if (drag.current?.pointer !== event.pointerId) return;
    dragged.current = drag.current.moved;
    drag.current = null;
  };
  const onCanvasClick = () => {
    if (dragged.current) {
      dragged.current = false;
      return;
    }
    setZoom(zoom === 0 ? DOUBLE_STEP : 0);
  };

  const width = `min(${100 * step}cqw, ${(100 * step * size.width) / size.height}cqh)`;

  return createPortal(
    <dialog
      ref={dialog}
      className="photo-viewer"
      aria-label={texts.label + name}
      {...handlers}
      onKeyDown={onKeyDown}
      onContextMenu={(event) => event.stopPropagation()}
    >
      <header className="photo-head">
        <span className="photo-name" title={name}>
          {name}
        </span>
        <span className="photo-size">
          {size.width} × {size.height}
        </span>
        <button
          type="button"
          className="photo-close"
          aria-label={texts.close}
          title={texts.closeTooltip}
          onClick={close}
        >
          <Icon name="close" />
        </button>
      </header>
      <div
        ref={stage}
        className="photo-stage"
        onClick={(event) => {
          if (event.target === event.currentTarget) close();
        }}
      >
        <button
          type="button"
          className="photo-canvas"
          style={{ width }}
          data-zoomed={zoom > 0 ? "" : undefined}
          aria-label={zoom > 0 ? texts.fitPhoto : texts.doubleSize}
          onPointerDown={onPointerDown}
          onPointerMove={onPointerMove}
          onPointerUp={endDrag}
          onPointerCancel={endDrag}
          onClick={onCanvasClick}
        >
          <img src={url} alt={name} draggable={false} />
        </button>
      </div>
      <div className="photo-tools" role="group" aria-label={texts.zoom}>
        <button
          type="button"
          className="pixel-btn"
          aria-label={texts.zoomOut}
          title={texts.zoomOutTooltip}
          disabled={zoom === 0}
          onClick={() => zoomTo(zoom - 1)}
        >
          −
        </button>
        <button
          type="button"
          className="pixel-btn photo-fit"
          aria-label={texts.fit}
          title={texts.fitTooltip}
          onClick={() => zoomTo(0)}
        >
          {stepText.format(step)}×
        </button>
        <button
          type="button"
          className="pixel-btn"
          aria-label={texts.zoomIn}
          title={texts.zoomInTooltip}
          disabled={zoom === LAST_STEP}
          onClick={() => zoomTo(zoom + 1)}
        >
          +
        </button>
      </div>
    </dialog>,
    document.body,
  );
}
