import { useState, type ReactNode } from "react";

import { useStore } from "../core/store";
import { roomErrorMessage } from "./room-texts";
import { roomDialogTexts } from "./room-view-texts";
import type { RoomsMutation } from "./rooms-records";
import type { RoomsSnapshot, RoomsStore } from "./rooms-store";

export interface RoomAction {
  // Runs a change; `after` follows its success.
  run: (request: RoomsMutation, after?: () => void) => void;
  // Holds a change until it is confirmed.
  ask: (request: RoomsMutation) => void;
  // The last failure's text as the dialog's error line, or nothing.
  warning: ReactNode;
  pending: RoomsMutation | null;
  // While a change is held: its question with "Отмена" and "Подтвердить".
  confirm: (text: string, after?: () => void) => ReactNode;
}

const selectBusy = (state: RoomsSnapshot) => state.busy;

// One dialog's way of running room changes through the store, with its error line and a confirmation step.
export function useRoomAction(model: RoomsStore): RoomAction {
  const busy = useStore(model, selectBusy);
  const [error, setError] = useState("");
  const [pending, setPending] = useState<RoomsMutation | null>(null);

  const run = (request: RoomsMutation, after?: () => void) => {
    setError("");
    model.mutate(request).then(
      () => {
        setPending(null);
        after?.();
      },
      (code: unknown) => setError(roomErrorMessage(code)),
    );
  };

  const ask = (request: RoomsMutation) => {
    setError("");
    setPending(request);
  };

  const warning =
    error === "" ? null : (
      <p className="room-problem" role="alert">
        {error}
      </p>
    );

  const confirm = (text: string, after?: () => void) =>
    pending && (
      <div className="room-confirm">
        <p>{text}</p>
        <div className="room-actions">
          <button type="button" className="pixel-btn" disabled={busy} onClick={() => setPending(null)}>
            {roomDialogTexts.cancel}
          </button>
          <button
            type="button"
            className="pixel-btn danger"
            disabled={busy}
            onClick={() => run(pending, after)}
          >
            {roomDialogTexts.confirm}
          </button>
        </div>
      </div>
    );

  return { run, ask, warning, pending, confirm };
}
