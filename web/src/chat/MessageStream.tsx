import { useEffect, useLayoutEffect, useRef } from "react";

import { useStore } from "../core/store";
import type { User } from "../widgets/user";
import type { ChatMessage } from "./chat-records";
import { conversationTexts as texts, emptyChatText } from "./chat-texts";
import type { ConversationState, ConversationStore } from "./conversation-store";
import type { PhotoUrlCache } from "./media/photo-url-cache";
import { MessageBubble } from "./MessageBubble";

export interface MessageStreamProps {
  store: ConversationStore;
  me: User;
  peer: User;
  photos: PhotoUrlCache;
  onExpired: () => void;
  onMenu: (message: ChatMessage, x: number, y: number, trigger: HTMLElement) => void;
}

// Within this distance of the end the stream counts as read to the bottom and follows new messages.
export const STICK_PX = 60;

const selectMessages = (state: ConversationState) => state.messages;
const selectLoaded = (state: ConversationState) => state.loaded;
const selectMore = (state: ConversationState) => state.more;
const selectLoadingOlder = (state: ConversationState) => state.loadingOlder;

// The scrolling list of messages. It follows the newest message while the reader is at the bottom, and keeps
// the reader's place when an older page is laid in above.
export function MessageStream({ store, me, peer, photos, onExpired, onMenu }: MessageStreamProps) {
  const messages = useStore(store, selectMessages);
  const loaded = useStore(store, selectLoaded);
  const more = useStore(store, selectMore);
  const loadingOlder = useStore(store, selectLoadingOlder);
  const scroller = useRef<HTMLDivElement>(null);
  const content = useRef<HTMLDivElement>(null);
  const stick = useRef(true);
  const anchor = useRef<number | null>(null);

  useEffect(
    () =>
      store.attachStream({
        rememberAnchor: () => {
          anchor.current = scroller.current?.scrollHeight ?? null;
        },
        stickToBottom: () => {
          stick.current = true;
        },
        covered: () => scroller.current?.closest("[inert]") != null,
      }),
    [store],
  );

  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element) return;
    if (anchor.current !== null) {
      element.scrollTop += element.scrollHeight - anchor.current;
      anchor.current = null;
    } else if (stick.current) {
      element.scrollTop = element.scrollHeight;
    }
  }, [messages]);

  // Content that grows after it was laid out (a picture arriving), or a stream that shrinks (the composer
  // growing by a line), keeps the bottom in view as well.
  useEffect(() => {
    const element = scroller.current;
    if (!element || !content.current || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => {
      if (stick.current) element.scrollTop = element.scrollHeight;
    });
    observer.observe(content.current);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  const onScroll = () => {
    const element = scroller.current;
    if (element) stick.current = element.scrollHeight - element.scrollTop - element.clientHeight < STICK_PX;
  };

  return (
    <div className="chat-scroll scroll" ref={scroller} onScroll={onScroll}>
      <div className="chat-stream" ref={content}>
        {more && (
          <button type="button" className="older" disabled={loadingOlder} onClick={store.loadOlder}>
            {texts.older}
          </button>
        )}
        {messages.length === 0 && (
          <p className="chat-empty">{loaded ? emptyChatText(peer) : texts.loading}</p>
        )}
        {messages.map((message) => (
          <MessageBubble
            key={message.id}
            message={message}
            mine={message.sender === me.id}
            peer={peer.id}
            photos={photos}
            onExpired={onExpired}
            onMenu={onMenu}
          />
        ))}
      </div>
    </div>
  );
}
