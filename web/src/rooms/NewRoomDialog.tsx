import { useState, type FormEvent } from "react";

import { roomLimits } from "./rooms-records";
import { newRoomTexts as texts } from "./room-view-texts";
import { RoomDialog } from "./RoomDialog";
import type { RoomAction } from "./useRoomAction";

export interface NewRoomDialogProps {
  // The room list's action, whose error line this dialog shows while it is open.
  action: RoomAction;
  busy: boolean;
  close: () => void;
}

// Names a new room; the store opens it once it is made.
export function NewRoomDialog({ action, busy, close }: NewRoomDialogProps) {
  const [name, setName] = useState("");
  const trimmed = name.trim();

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (busy || trimmed === "") return;
    action.run({ action: "create", name: trimmed }, close);
  };

  return (
    <RoomDialog title={texts.title} close={close} busy={busy}>
      <form onSubmit={submit}>
        <label className="room-field">
          <span>{texts.name}</span>
          <input
            required
            data-autofocus
            maxLength={roomLimits.name}
            placeholder={texts.placeholder}
            value={name}
            onChange={(event) => setName(event.target.value)}
          />
        </label>
        <p className="explain">{texts.note}</p>
        {action.warning}
        <div className="room-actions">
          <button type="submit" className="pixel-btn mint" disabled={busy || trimmed === ""}>
            {texts.submit}
          </button>
        </div>
      </form>
    </RoomDialog>
  );
}
