import { useRef } from "react";

import { useStore } from "../core/store";
import { useModalDialog } from "../widgets/useModalDialog";
import { PersonChip } from "../widgets/PersonChip";
import type { User } from "../widgets/user";
import { messagePreview, type ChatMessage } from "./chat-records";
import { conversationTexts, forwardTexts as texts } from "./chat-texts";
import type { ConversationState, ConversationStore } from "./conversation-store";
import "./ForwardDialog.css";

export interface ForwardDialogProps {
  store: ConversationStore;
  message: ChatMessage;
  friends: readonly User[];
}

const selectBusy = (state: ConversationState) => state.forwardBusy;
const selectError = (state: ConversationState) => state.composeError;

// Chooses the friend a message goes on to. While a forward runs it cannot be dismissed, so its outcome is seen.
export function ForwardDialog({ store, message, friends }: ForwardDialogProps) {
  const busy = useStore(store, selectBusy);
  const error = useStore(store, selectError);
  const dialog = useRef<HTMLDialogElement>(null);
  const handlers = useModalDialog(dialog, store.closeForward);
  const preview = messagePreview(message) || conversationTexts.attachment;

  return (
    <dialog ref={dialog} className="friend-card forward-dialog" aria-label={texts.label} {...handlers}>
      <div className="card-body">
        <h2>{texts.heading}</h2>
        <p className="forward-preview">{preview}</p>
        {error !== "" && (
          <p className="form-error" role="alert">
            {error}
          </p>
        )}
        <div className="forward-targets">
          {friends.map((friend) => (
            <button
              key={friend.id}
              type="button"
              className="forward-target"
              disabled={busy}
              onClick={() => store.forwardTo(friend)}
            >
              <PersonChip user={friend} />
            </button>
          ))}
        </div>
        <button type="button" className="pixel-btn" disabled={busy} onClick={store.closeForward}>
          {texts.cancel}
        </button>
      </div>
    </dialog>
  );
}
