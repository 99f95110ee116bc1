import { useEffect, useRef, type FormEvent, type KeyboardEvent } from "react";

import { useStore } from "../core/store";
import { ArtIcon } from "../widgets/ArtIcon";
import { Icon } from "../widgets/Icon";
import type { User } from "../widgets/user";
import { messagePreview, type ChatMessage } from "./chat-records";
import { conversationTexts as texts } from "./chat-texts";
import { canSubmit, type ConversationState, type ConversationStore } from "./conversation-store";
import "./Composer.css";

// The longest text one message carries.
export const TEXT_LIMIT = 4096;

export interface ComposerProps {
  store: ConversationStore;
  me: User;
  peer: User;
  // Grows each time the conversation is opened: the text field takes the focus.
  focusRequest: number;
}

const selectText = (state: ConversationState) => state.text;
const selectReply = (state: ConversationState) => state.reply;
const selectEditing = (state: ConversationState) => state.editing;
const selectSending = (state: ConversationState) => state.sending;
const selectError = (state: ConversationState) => state.composeError;
const selectStatus = (state: ConversationState) => state.status;
const selectForwarding = (state: ConversationState) => state.forwarding !== null;
const selectFocus = (state: ConversationState) => state.focusSeq;

function ContextLine({
  title,
  detail,
  cancel,
  disabled,
}: {
  title: string;
  detail: string;
  cancel: () => void;
  disabled: boolean;
}) {
  return (
    <div className="compose-context">
      <span>
        <b>{title}</b> {detail}
      </span>
      <button type="button" aria-label={texts.cancelContext} disabled={disabled} onClick={cancel}>
        ×
      </button>
    </div>
  );
}

function authorOf(message: ChatMessage, me: User, peer: User): string {
  return message.sender === me.id ? me.display_name : peer.display_name;
}

// The line under the stream where a message is written, answered to or edited.
export function Composer({ store, me, peer, focusRequest }: ComposerProps) {
  const text = useStore(store, selectText);
  const reply = useStore(store, selectReply);
  const editing = useStore(store, selectEditing);
  const sending = useStore(store, selectSending);
  const error = useStore(store, selectError);
  const status = useStore(store, selectStatus);
  const forwarding = useStore(store, selectForwarding);
  const focusSeq = useStore(store, selectFocus);
  const field = useRef<HTMLTextAreaElement>(null);
  const ready = canSubmit({ text, editing, sending });
  const nothing = !canSubmit({ text, editing, sending: false });

  useEffect(() => {
    field.current?.focus();
  }, [focusRequest, focusSeq]);

  const submit = () => {
    store.submit();
    field.current?.focus();
  };

  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    submit();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== "Enter" || event.shiftKey || event.nativeEvent.isComposing) return;
    event.preventDefault();
    submit();
  };

  return (
    <form className="chat-compose" onSubmit={onSubmit}>
      {editing ? (
        <ContextLine
          title={texts.editing}
          detail={messagePreview(editing)}
          cancel={store.cancelEdit}
          disabled={sending}
        />
      ) : (
        reply && (
          <ContextLine
            title={`${texts.replyPrefix}${authorOf(reply, me, peer)}`}
            detail={messagePreview(reply)}
            cancel={store.removeReply}
            disabled={sending}
          />
        )
      )}
      {error !== "" && !forwarding && (
        <p className="form-error" role="alert">
          {error}
        </p>
      )}
      {status !== "" && (
        <p className="compose-status" role="status">
          {status}
        </p>
      )}
      <div className="compose-line">
        {editing && <ArtIcon name="pen" />}
        <label className="compose-input" data-draft={text}>
          <textarea
            ref={field}
            aria-label={texts.message}
            rows={1}
            placeholder={texts.placeholder}
            maxLength={TEXT_LIMIT}
            readOnly={sending}
            value={text}
            onChange={(event) => store.setText(event.target.value)}
            onKeyDown={onKeyDown}
          />
        </label>
        <button
          type="submit"
          className="compose-submit"
          aria-label={editing ? texts.save : texts.send}
          title={editing ? texts.save : texts.send}
          disabled={!ready}
          aria-hidden={nothing || undefined}
        >
          <Icon name={editing ? "check" : "arrow"} />
        </button>
      </div>
    </form>
  );
}
