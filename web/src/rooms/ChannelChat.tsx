import { useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";

import { useStore } from "../core/store";
import { AvatarFace } from "../widgets/AvatarFace";
import { playerPicture } from "../widgets/avatars";
import { Icon } from "../widgets/Icon";
import { fullDateTimeFormat, hourMinuteFormat } from "../widgets/time-formats";
import type { User } from "../widgets/user";
import {
  ChannelChatStore,
  composeHint,
  MESSAGE_MAX,
  waitSeconds,
  writable,
  type ChannelChatOptions,
  type InboxLink,
} from "./channel-chat-store";
import { channelRows } from "./channel-rows";
import type { Channel, ChannelMessage } from "./rooms-records";
import type { RoomsStore } from "./rooms-store";

import "./ChannelChat.css";

// Within this distance of the bottom the reader follows new messages.
const FOLLOW_PX = 80;

export interface ChannelChatProps {
  model: RoomsStore;
  channel: Channel;
  // The user owns the room.
  owner: boolean;
  me: User;
  onSent: () => void;
  // Only for the joined voice channel, whose inbox already polls it.
  inbox?: InboxLink;
}

const texts = {
  log: "История канала",
  older: "Загрузить предыдущие",
  loading: "Загружаем историю…",
  retry: "Повторить",
  emptyOpen: "Это начало чата. Напиши первым!",
  emptyReadOnly: "Здесь будут сообщения владельца.",
  readOnlyLine: "Только чтение · писать может владелец",
  label: "Сообщение в канал",
  send: "Отправить в канал",
} as const;

const channelTitle = (channel: Channel) => (channel.kind === "text" ? `# ${channel.name}` : channel.name);

export function ChannelChat(props: ChannelChatProps) {
  const { model, channel, owner, me, inbox } = props;
  const options: ChannelChatOptions = { model, channel, owner, me, onSent: props.onSent, inbox };
  const [store] = useState(() => new ChannelChatStore(options));
  const state = useStore(store);
  const scroller = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLTextAreaElement>(null);
  // The distance from the bottom as the reader left it, kept when an older page is laid in above.
  const fromBottom = useRef(0);

  useEffect(() => store.setOptions(options));

  useEffect(() => {
    store.setHooks({
      nearBottom: () => fromBottom.current <= FOLLOW_PX,
      covered: () => scroller.current?.closest("[inert]") != null,
    });
    store.start();
    return () => store.dispose();
  }, [store]);

  const inboxPage = inbox?.page ?? null;
  useEffect(() => store.takeInboxPage(inboxPage), [store, inboxPage]);

  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element || state.scroll === "none") return;
    const bottom = element.scrollHeight - element.clientHeight;
    element.scrollTop = state.scroll === "bottom" ? bottom : bottom - fromBottom.current;
    fromBottom.current = element.scrollHeight - element.clientHeight - element.scrollTop;
  }, [state.scrollSeq, state.scroll]);

  useEffect(() => {
    if (state.focusSeq > 0) input.current?.focus();
  }, [state.focusSeq]);

  const rows = useMemo(() => channelRows(state.messages), [state.messages]);
  const canWrite = writable(channel, owner);
  const wait = waitSeconds(state);
  const loadError = state.loadError || (inbox?.error ?? "");
  const hint = composeHint(state, channel);
  const blocked = state.draft.trim() === "" || state.sending || wait > 0;

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== "Enter" || event.shiftKey || event.nativeEvent.isComposing) return;
    event.preventDefault();
    store.send();
  };

  return (
    <div className="channel-chat">
      <div
        className="channel-scroll scroll"
        role="log"
        aria-label={texts.log}
        ref={scroller}
        onScroll={(event) => {
          const element = event.currentTarget;
          fromBottom.current = element.scrollHeight - element.clientHeight - element.scrollTop;
        }}
      >
        {state.more && (
          <button
            type="button"
            className="older-room pixel-btn"
            disabled={state.loadingOlder}
            onClick={store.loadOlder}
          >
            {texts.older}
          </button>
        )}
        {!state.loaded && loadError === "" && <p className="room-loading">{texts.loading}</p>}
        {state.loaded && state.messages.length === 0 && (
          <div className="room-empty">
            <img src={playerPicture(me.avatar_id)} alt="" />
            <b>{channelTitle(channel)}</b>
            <span>{canWrite ? texts.emptyOpen : texts.emptyReadOnly}</span>
          </div>
        )}
        {rows.map((row) =>
          row.kind === "day" ? (
            <div className="room-day" key={row.key}>
              <span>{row.text}</span>
            </div>
          ) : (
            <ChannelMessageView
              key={row.key}
              message={row.message}
              continued={row.continued}
              mine={row.message.author.id === me.id}
            />
          ),
        )}
      </div>
      {loadError !== "" && (
        <div className="room-problem" role="alert">
          <span>{loadError}</span>
          <button type="button" className="pixel-btn" onClick={store.retry}>
            {texts.retry}
          </button>
        </div>
      )}
      {state.sendError !== "" && (
        <div className="room-problem" role="alert">
          <span>{state.sendError}</span>
        </div>
      )}
      <div className="room-compose">
        {canWrite ? (
          <>
            {hint !== "" && <p className="compose-hint">{hint}</p>}
            <div className="compose-line">
              <textarea
                ref={input}
                rows={1}
                maxLength={MESSAGE_MAX}
                aria-label={texts.label}
                placeholder={`Сообщение в ${channel.kind === "text" ? "#" : ""}${channel.name}`}
                value={state.draft}
                readOnly={state.sending}
                onChange={(event) => store.setDraft(event.target.value)}
                onKeyDown={onKeyDown}
              />
              <button
                type="button"
                className="pixel-btn mint"
                aria-label={texts.send}
                title={texts.send}
                disabled={blocked}
                onClick={store.send}
              >
                <Icon name="arrow" />
              </button>
            </div>
          </>
        ) : (
          <p className="read-only-line">
            <Icon name="lock" /> {texts.readOnlyLine}
          </p>
        )}
      </div>
    </div>
  );
}

function ChannelMessageView({
  message,
  continued,
  mine,
}: {
  message: ChannelMessage;
  continued: boolean;
  mine: boolean;
}) {
  const at = new Date(message.created_at);
  const classes = ["channel-message", continued && "continued", mine && "mine-msg"].filter(Boolean).join(" ");
  return (
    <article className={classes}>
      {!continued && !mine && (
        <header>
          <AvatarFace user={message.author} />
          <b title={`@${message.author.nickname}`}>{message.author.display_name}</b>
        </header>
      )}
      <p className="selectable">{message.text}</p>
      <time dateTime={at.toISOString()} title={fullDateTimeFormat.format(at)}>
        {hourMinuteFormat.format(at)}
      </time>
    </article>
  );
}
