import { memo, type KeyboardEvent, type MouseEvent } from "react";

import { fullDateTimeFormat, hourMinuteFormat } from "../widgets/time-formats";
import { Attachment } from "./attachments/Attachment";
import type { ChatMessage } from "./chat-records";
import { conversationTexts as texts } from "./chat-texts";
import type { PhotoUrlCache } from "./media/photo-url-cache";

export interface MessageBubbleProps {
  message: ChatMessage;
  mine: boolean;
  peer: string;
  // The conversation's photo cache.
  photos: PhotoUrlCache;
  // An attachment's "unauthorized" answer.
  onExpired: () => void;
  // Asks for the message's menu at a point of the window.
  onMenu: (message: ChatMessage, x: number, y: number, trigger: HTMLElement) => void;
}

// A right click on these keeps the engine's own menu: they have actions of their own.
const OWN_MENUS = "a, button:not(.photo-open), audio, video, dialog";

function SentAt({ message }: { message: ChatMessage }) {
  const instant = new Date(message.sent_at);
  const valid = Number.isFinite(message.sent_at) && !Number.isNaN(instant.getTime());
  return (
    <time
      dateTime={valid ? instant.toISOString() : undefined}
      title={valid ? fullDateTimeFormat.format(instant) : undefined}
    >
      {message.edited && texts.edited}
      {valid && hourMinuteFormat.format(instant)}
    </time>
  );
}

// One message of the stream. Focusable, so that the keyboard reaches its menu as well.
export const MessageBubble = memo(function MessageBubble({
  message,
  mine,
  peer,
  photos,
  onExpired,
  onMenu,
}: MessageBubbleProps) {
  const mediaOnly = message.body === "" && message.media_type ? message.media_type.split("/")[0] : undefined;

  const onContextMenu = (event: MouseEvent<HTMLElement>) => {
    const target = event.target instanceof Element ? event.target : null;
    const within = target?.closest(OWN_MENUS);
    if (within && event.currentTarget.contains(within)) return;
    event.preventDefault();
    onMenu(message, event.clientX, event.clientY, event.currentTarget);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.target !== event.currentTarget) return;
    if (event.key !== "ContextMenu" && !(event.key === "F10" && event.shiftKey)) return;
    event.preventDefault();
    const box = event.currentTarget.getBoundingClientRect();
    onMenu(message, box.left + 10, box.bottom, event.currentTarget);
  };

  return (
    <article
      className={mine ? "bubble mine-msg" : "bubble"}
      tabIndex={0}
      aria-haspopup="menu"
      aria-keyshortcuts="Shift+F10"
      data-media-only={mediaOnly}
      onContextMenu={onContextMenu}
      onKeyDown={onKeyDown}
    >
      {message.forwarded_from && (
        <p className="origin">
          {texts.forwardedFrom}
          {message.forwarded_from}
        </p>
      )}
      {message.reply_to !== null && message.reply_to !== undefined && (
        <blockquote>
          <b>{message.reply_author}</b>
          <span>{message.reply_excerpt}</span>
        </blockquote>
      )}
      {message.media_type && message.media_name && (
        <Attachment
          peer={peer}
          photos={photos}
          id={message.id}
          type={message.media_type}
          name={message.media_name}
          size={message.media_size}
          onExpired={onExpired}
        />
      )}
      {message.body !== "" && <p className="msg-body">{message.body}</p>}
      <SentAt message={message} />
    </article>
  );
});
