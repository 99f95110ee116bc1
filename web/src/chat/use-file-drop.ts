import { useCallback, useEffect, useRef, useState, type DragEvent } from "react";

const hasFiles = (event: DragEvent) => event.dataTransfer?.types.includes("Files") === true;

export interface FileDrop {
  // Files are being dragged over the element.
  dragging: boolean;
  handlers: {
    onDragEnter: (event: DragEvent) => void;
    onDragOver: (event: DragEvent) => void;
    onDragLeave: (event: DragEvent) => void;
    onDrop: (event: DragEvent) => void;
  };
}

// Files dragged over an element and dropped on it. Every child the pointer crosses sends its own enter and
// leave, so only the last leave ends the drag; a drag that ends elsewhere or leaves the window ends it too.
export function useFileDrop(canDrop: () => boolean, drop: (files: File[]) => void): FileDrop {
  const depth = useRef(0);
  const [dragging, setDragging] = useState(false);

  const end = useCallback(() => {
    depth.current = 0;
    setDragging(false);
  }, []);

  useEffect(() => {
    const events = ["dragend", "drop", "blur"] as const;
    for (const name of events) window.addEventListener(name, end);
    return () => {
      for (const name of events) window.removeEventListener(name, end);
    };
  }, [end]);

  const handlers = {
    onDragEnter: (event: DragEvent) => {
      if (!hasFiles(event)) return;
      event.preventDefault();
      depth.current += 1;
      setDragging(true);
    },
    onDragOver: (event: DragEvent) => {
      if (!hasFiles(event)) return;
      // Without this the engine would not offer the drop at all.
      event.preventDefault();
      event.dataTransfer.dropEffect = canDrop() ? "copy" : "none";
    },
    onDragLeave: (event: DragEvent) => {
      if (!hasFiles(event)) return;
      depth.current = Math.max(0, depth.current - 1);
      if (depth.current === 0) setDragging(false);
    },
    onDrop: (event: DragEvent) => {
      if (!hasFiles(event)) return;
      // A file dropped on the page would otherwise be opened in its place.
      event.preventDefault();
      end();
      if (canDrop()) drop([...event.dataTransfer.files]);
    },
  };
  return { dragging, handlers };
}
