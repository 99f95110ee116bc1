import { useEffect, useId, useRef, type ReactNode } from "react";

import { Icon } from "../widgets/Icon";
import { useModalDialog } from "../widgets/useModalDialog";
import { roomDialogTexts } from "./room-view-texts";
import "./RoomDialog.css";

export interface RoomDialogProps {
  title: string;
  close: () => void;
  // A change runs: the dialog stays until its outcome is seen.
  busy: boolean;
  children: ReactNode;
}

// The frame of every room dialog; a field with `data-autofocus` gets the focus when it opens. Escape asks to close it and is refused while a change runs; a click beside
// it does nothing, so a half-filled form is not lost to a stray click.
export function RoomDialog({ title, close, busy, children }: RoomDialogProps) {
  const dialog = useRef<HTMLDialogElement>(null);
  const { onCancel, onClose } = useModalDialog(dialog, () => {
    if (!busy) close();
  });
  const titleId = useId();
  // Opening a modal dialog puts the focus on its first control, the close button; the field marked for it
  // takes it back.
  useEffect(() => {
    dialog.current?.querySelector<HTMLElement>("[data-autofocus]")?.focus();
  }, []);
  return (
    <dialog
      ref={dialog}
      className="room-dialog"
      aria-labelledby={titleId}
      onCancel={onCancel}
      onClose={onClose}
    >
      <header className="room-dialog-head">
        <h2 id={titleId}>{title}</h2>
        <button
          type="button"
          className="room-icon"
          aria-label={roomDialogTexts.close}
          title={roomDialogTexts.close}
          disabled={busy}
          onClick={close}
        >
          <Icon name="close" />
        </button>
      </header>
      <div className="room-dialog-body">{children}</div>
    </dialog>
  );
}
