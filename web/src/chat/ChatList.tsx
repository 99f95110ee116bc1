import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";

import { useStore } from "../core/store";
import { AvatarFace } from "../widgets/AvatarFace";
import { Icon } from "../widgets/Icon";
import { RelativeTime } from "../widgets/RelativeTime";
import { RailEntry } from "../widgets/RailEntry";
import { RailHead } from "../widgets/RailHead";
import { RailSearch } from "../widgets/RailSearch";
import { filterRows, type ChatRow } from "./chat-rows";
import type { ChatListState, ChatStore } from "./chat-store";
import { chatListTexts as texts } from "./chat-texts";
import "./ChatList.css";

export interface ChatListProps {
  model: ChatStore;
  // The open chat's peer id, empty for none.
  active: string;
  open: (peer: string) => void;
  // Goes to the friends search.
  find: () => void;
}

const selectRows = (state: ChatListState) => state.rows;
const selectReady = (state: ChatListState) => state.ready;
const selectError = (state: ChatListState) => state.error;

// The chats section of the rail: every friend, those written to lately first, narrowed by a search.
export function ChatList({ model, active, open, find }: ChatListProps) {
  const rows = useStore(model, selectRows);
  const ready = useStore(model, selectReady);
  const error = useStore(model, selectError);
  const [text, setText] = useState("");
  const [shownActive, setShownActive] = useState(active);
  // Opening another chat ends the search that found it.
  if (active !== shownActive) {
    setShownActive(active);
    setText("");
  }
  const shown = useMemo(() => filterRows(rows, text), [rows, text]);
  const entries = useRef<HTMLDivElement>(null);
  const searching = text !== "";

  useEffect(() => {
    if (searching || active === "") return;
    entries.current?.querySelector('[aria-current="page"]')?.scrollIntoView?.({ block: "nearest" });
  }, [active, searching]);

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
    const only = shown.length === 1 ? shown[0] : undefined;
    if (!only) return;
    // The key would go on to type a line break into the composer of the chat it opens.
    event.preventDefault();
    open(only.user.id);
  };

  return (
    <section className="chat-list" aria-label={texts.section}>
      <RailHead title={texts.heading} action={texts.newChat} icon={<Icon name="plus" />} onAction={find} />
      <RailSearch label={texts.search} value={text} onChange={setText} onKeyDown={onKeyDown} />
      <div className="rail-entries" role="region" aria-label={texts.entries} ref={entries}>
        {error !== "" && (
          <div className="form-error" role="alert">
            <span>{error}</span>
            <button type="button" onClick={model.refresh}>
              {texts.retry}
            </button>
          </div>
        )}
        {shown.map((row) => (
          <ChatContact key={row.user.id} row={row} current={row.user.id === active} open={open} />
        ))}
        {shown.length === 0 && (
          <div className="rail-empty">
            {!ready ? (
              <p>{texts.loading}</p>
            ) : searching ? (
              <p>{texts.noMatch}</p>
            ) : (
              <>
                <p>{texts.noFriends}</p>
                <button type="button" className="pixel-btn" onClick={find}>
                  {texts.toFriends}
                </button>
              </>
            )}
          </div>
        )}
      </div>
    </section>
  );
}

function ChatContact({
  row,
  current,
  open,
}: {
  row: ChatRow;
  current: boolean;
  open: (peer: string) => void;
}) {
  const { user, preview, at } = row;
  return (
    <RailEntry
      className="chat-contact"
      aria-current={current ? "page" : undefined}
      title={`${user.display_name} · @${user.nickname}`}
      onClick={() => open(user.id)}
      picture={<AvatarFace user={user} />}
      name={user.display_name}
      time={<RelativeTime at={at} />}
      detail={<small>{preview}</small>}
    />
  );
}
