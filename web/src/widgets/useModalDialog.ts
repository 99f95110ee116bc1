import {
  useEffect,
  useRef,
  type MouseEvent,
  type PointerEvent,
  type RefObject,
  type SyntheticEvent,
} from "react";

// Spread onto the dialog element whose ref was handed in.
export interface ModalDialogHandlers {
  onCancel: (event: SyntheticEvent<HTMLDialogElement>) => void;
  onClose: () => void;
  onPointerDown: (event: PointerEvent<HTMLDialogElement>) => void;
  onClick: (event: MouseEvent<HTMLDialogElement>) => void;
}

// A modal dialog element that is open for as long as its component is placed. Escape and a click on the
// backdrop ask `dismiss`; the dialog itself never closes on its own, so the owner's state stays the truth.
// `dismiss` may decline (while an action runs, say) by doing nothing.
export function useModalDialog(
  ref: RefObject<HTMLDialogElement | null>,
  dismiss: () => void,
): ModalDialogHandlers {
  const dismissNow = useRef(dismiss);
  const placed = useRef(false);
  // A drag that starts inside and ends on the backdrop is a text selection, not a click on the backdrop.
  const pressedBackdrop = useRef(false);

  useEffect(() => {
    dismissNow.current = dismiss;
  }, [dismiss]);

  useEffect(() => {
    const dialog = ref.current;
    placed.current = true;
    if (dialog && !dialog.open) dialog.showModal();
    return () => {
      placed.current = false;
      if (dialog?.open) dialog.close();
    };
  }, [ref]);

  return {
    onCancel: (event) => {
      event.preventDefault();
      dismissNow.current();
    },
    // The engine may close a dialog in spite of the cancelled Escape (repeated presses without any other
    // input). That counts as a dismissal; when the owner declines it, the dialog opens again rather than
    // staying placed but invisible. A close event of a dialog that is open again is left over from an
    // earlier close and means nothing.
    onClose: () => {
      if (!placed.current || ref.current?.open) return;
      dismissNow.current();
      setTimeout(() => {
        const dialog = ref.current;
        if (placed.current && dialog && !dialog.open) dialog.showModal();
      }, 0);
    },
    onPointerDown: (event) => {
      pressedBackdrop.current = event.target === event.currentTarget;
    },
    onClick: (event) => {
      const backdrop = event.target === event.currentTarget && pressedBackdrop.current;
      pressedBackdrop.current = false;
      if (backdrop) dismissNow.current();
    },
  };
}
