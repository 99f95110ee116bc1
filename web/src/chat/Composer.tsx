import {
  useEffect,
  useRef,
  type ChangeEvent,
  type ClipboardEvent,
  type FormEvent,
  type KeyboardEvent,
  type ReactNode,
} from "react";

import { useStore } from "../core/store";
import { ArtIcon } from "../widgets/ArtIcon";
import { Icon } from "../widgets/Icon";
import type { User } from "../widgets/user";
import { messagePreview, type ChatMessage } from "./chat-records";
import { conversationTexts as texts } from "./chat-texts";
import { canSubmit, type ConversationState, type ConversationStore } from "./conversation-store";
import { DraftPreview } from "./DraftPreview";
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
const selectFile = (state: ConversationState) => state.file;
const selectReply = (state: ConversationState) => state.reply;
const selectEditing = (state: ConversationState) => state.editing;
const selectSending = (state: ConversationState) => state.sending;
const selectError = (state: ConversationState) => state.composeError;
const selectStatus = (state: ConversationState) => state.status;
const selectForwarding = (state: ConversationState) => state.forwarding !== null;
const selectFocus = (state: ConversationState) => state.focusSeq;

function ContextLine({
  children,
  cancel,
  cancelLabel = texts.cancelContext,
  disabled,
}: {
  children: ReactNode;
  cancel: () => void;
  cancelLabel?: string;
  disabled: boolean;
}) {
  return (
    <div className="compose-context">
      {children}
      <button type="button" aria-label={cancelLabel} disabled={disabled} onClick={cancel}>
        ×
      </button>
    </div>
  );
}

function ContextText({ title, detail }: { title: string; detail: string }) {
  return (
    <span>
      <b>{title}</b> {detail}
    </span>
  );
}

// The paperclip button: a label around a file input that only assistive technology sees.
function AttachButton({ store, disabled }: { store: ConversationStore; disabled: boolean }) {
  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const files = [...(input.files ?? [])];
    // Emptied, so that picking the same file again after removing it is a change again.
    input.value = "";
    if (files.length > 0) store.attachFiles(files);
  };
  return (
    <label className="attach-btn" title={texts.attach}>
      <input type="file" aria-label={texts.attachInput} disabled={disabled} onChange={onChange} />
      <Icon name="clip" />
    </label>
  );
}

function authorOf(message: ChatMessage, me: User, peer: User): string {
  return message.sender === me.id ? me.display_name : peer.display_name;
}

// The line under the stream where a message is written, answered to or edited.
export function Composer({ store, me, peer, focusRequest }: ComposerProps) {
  const text = useStore(store, selectText);
  const file = useStore(store, selectFile);
  const reply = useStore(store, selectReply);
  const editing = useStore(store, selectEditing);
  const sending = useStore(store, selectSending);
  const error = useStore(store, selectError);
  const status = useStore(store, selectStatus);
  const forwarding = useStore(store, selectForwarding);
  const focusSeq = useStore(store, selectFocus);
  const field = useRef<HTMLTextAreaElement>(null);
  const ready = canSubmit({ text, file, editing, sending });
  const nothing = !canSubmit({ text, file, editing, sending: false });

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

  // A pasted file is attached like a picked one; a paste without files is plain text.
  const onPaste = (event: ClipboardEvent<HTMLTextAreaElement>) => {
    const files = [...event.clipboardData.files];
    if (files.length === 0) return;
    event.preventDefault();
    store.attachFiles(files);
  };

  return (
    <form className="chat-compose" onSubmit={onSubmit}>
      {editing ? (
        <ContextLine cancel={store.cancelEdit} disabled={sending}>
          <ContextText title={texts.editing} detail={messagePreview(editing)} />
        </ContextLine>
      ) : (
        reply && (
          <ContextLine cancel={store.removeReply} disabled={sending}>
            <ContextText
              title={`${texts.replyPrefix}${authorOf(reply, me, peer)}`}
              detail={messagePreview(reply)}
            />
          </ContextLine>
        )
      )}
      {file && !editing && (
        <ContextLine cancel={store.removeFile} cancelLabel={texts.removeFile} disabled={sending}>
          <DraftPreview file={file} />
        </ContextLine>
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
        {editing ? <ArtIcon name="pen" /> : <AttachButton store={store} disabled={sending} />}
        <label className="compose-input" data-draft={text}>
          <textarea
            ref={field}
            aria-label={texts.message}
            rows={1}
            placeholder={file ? texts.filePlaceholder : texts.placeholder}
            maxLength={TEXT_LIMIT}
            readOnly={sending}
            value={text}
            onChange={(event) => store.setText(event.target.value)}
            onKeyDown={onKeyDown}
            onPaste={onPaste}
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
