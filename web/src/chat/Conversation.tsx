import { useCallback, useEffect, useState } from "react";

import type { SignedInSession } from "../core/signed-in-session";
import { useStore } from "../core/store";
import { Icon } from "../widgets/Icon";
import type { User } from "../widgets/user";
import { messagePreview, type ChatMessage } from "./chat-records";
import { conversationTexts as texts } from "./chat-texts";
import { ChatHeader } from "./ChatHeader";
import { Composer } from "./Composer";
import { ConversationStore, type ConversationState } from "./conversation-store";
import type { DraftBook } from "./drafts";
import { ForwardDialog } from "./ForwardDialog";
import { PhotoUrlCache } from "./media/photo-url-cache";
import { MessageMenu, type MenuAction, type MenuTarget } from "./MessageMenu";
import { MessageStream } from "./MessageStream";
import { useFileDrop } from "./use-file-drop";
import "./Conversation.css";

export interface ConversationProps {
  me: User;
  peer: User;
  // Grows each time the chat is opened.
  focusRequest: number;
  // The forward targets.
  friends: readonly User[];
  back?: () => void;
  // Starts a call with the partner; without it the header has no call button.
  dial?: () => void;
  callBusy?: boolean;
  session: SignedInSession;
  drafts: DraftBook;
  // The recent list's refresh.
  onActivity: () => void;
}

const selectMessages = (state: ConversationState) => state.messages;
const selectSending = (state: ConversationState) => state.sending;
const selectForwarding = (state: ConversationState) => state.forwarding;
const selectHistoryError = (state: ConversationState) => state.historyError;
const selectCanDrop = (state: ConversationState) => !state.sending && !state.editing && !state.forwarding;

// The open one-to-one chat. The home places one per opened peer, so everything here starts fresh for each: its
// store lives as long as the view, within the signed-in session.
export function Conversation(props: ConversationProps) {
  const { me, peer, friends, back, dial, callBusy = false, focusRequest } = props;
  const [store] = useState(
    () =>
      new ConversationStore({
        me,
        peer,
        session: props.session,
        drafts: props.drafts,
        onActivity: props.onActivity,
      }),
  );
  useEffect(() => {
    store.start();
    return () => store.dispose();
  }, [store]);

  // The photos shown in this chat; their URLs go with the view.
  const [photos] = useState(() => new PhotoUrlCache(peer.id));
  useEffect(() => () => photos.clear(), [photos]);
  const session = props.session;
  const expire = useCallback(() => void session.expireOn("unauthorized"), [session]);

  const messages = useStore(store, selectMessages);
  const sending = useStore(store, selectSending);
  const forwarding = useStore(store, selectForwarding);
  const historyError = useStore(store, selectHistoryError);
  const [menu, setMenu] = useState<MenuTarget | null>(null);
  const canDrop = useStore(store, selectCanDrop);
  const drop = useFileDrop(() => store.canDrop(), store.attachFiles);

  // A menu goes while a send runs, and with its message.
  const menuMessage = menu && !sending ? messages.find((message) => message.id === menu.id) : undefined;

  const openMenu = useCallback(
    (message: ChatMessage, x: number, y: number, trigger: HTMLElement) => {
      if (!store.getSnapshot().sending) setMenu({ id: message.id, x, y, trigger });
    },
    [store],
  );
  const dismissMenu = useCallback(() => setMenu(null), []);

  const choose = (action: MenuAction) => {
    if (!menuMessage) return;
    if (action === "reply") store.replyTo(menuMessage);
    else if (action === "forward") store.openForward(menuMessage);
    else store.startEdit(menuMessage);
  };

  return (
    <section className="conversation" {...drop.handlers}>
      {drop.dragging && canDrop && (
        <div className="chat-file-drop">
          <b>{texts.dropTitle}</b>
          <span>{texts.dropDetail}</span>
        </div>
      )}
      <ChatHeader peer={peer} back={back}>
        {dial && (
          <button
            type="button"
            className="pixel-btn mint personal-dial"
            aria-label={texts.call}
            title={texts.call}
            disabled={callBusy}
            onClick={dial}
          >
            <Icon name="hangup" />
          </button>
        )}
      </ChatHeader>
      {historyError !== "" && (
        <p className="form-error history-error" role="alert">
          {historyError}
        </p>
      )}
      <MessageStream store={store} me={me} peer={peer} photos={photos} onExpired={expire} onMenu={openMenu} />
      <Composer store={store} me={me} peer={peer} focusRequest={focusRequest} />
      {forwarding && <ForwardDialog store={store} message={forwarding} friends={friends} />}
      {menu && menuMessage && (
        <MessageMenu
          target={menu}
          editable={menuMessage.sender === me.id && !menuMessage.forwarded_from}
          preview={messagePreview(menuMessage) || texts.attachment}
          dismiss={dismissMenu}
          choose={choose}
        />
      )}
    </section>
  );
}
