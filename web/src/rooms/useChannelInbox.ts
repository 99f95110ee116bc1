import { useEffect, useState } from "react";

import type { SignedInSession } from "../core/signed-in-session";
import { useStore } from "../core/store";
import type { ChannelPage } from "./rooms-records";
import { ChannelInbox, type InboxState } from "./channel-inbox";

export interface InboxView extends Omit<InboxState, "channel"> {
  show: () => void;
  close: () => void;
  retry: () => void;
  receive: (page: ChannelPage) => void;
}

const EMPTY: InboxState = { channel: "", page: null, error: "", unread: 0, latest: null, open: false };
const nothing = () => {};

// The inbox of the joined voice channel (`channelId`, "" when none), run while the channel stays the same.
// `shown`: the rooms pane shows that channel; `visible`: the screen that holds it is on top.
export function useChannelInbox(
  session: SignedInSession,
  channelId: string,
  myId: string,
  shown: boolean,
  visible = shown,
): InboxView {
  // A new channel (or user) gets a new inbox while rendering, so no page of the old one shows for it.
  const key = `${channelId}\n${myId}`;
  const [held, setHeld] = useState(() => ({ key, inbox: made(session, channelId, myId) }));
  if (held.key !== key) setHeld({ key, inbox: made(session, channelId, myId) });
  const inbox = held.key === key ? held.inbox : null;
  useEffect(() => {
    if (!inbox) return;
    inbox.start();
    return () => inbox.dispose();
  }, [inbox]);
  useEffect(() => inbox?.setShown(shown, visible), [inbox, shown, visible]);
  const state = useStore(inbox ?? idle);
  if (!inbox) return { ...EMPTY, show: nothing, close: nothing, retry: nothing, receive: nothing };
  const { show, close, retry, receive } = inbox;
  return {
    page: state.page,
    error: state.error,
    unread: state.unread,
    latest: state.latest,
    open: state.open,
    show,
    close,
    retry,
    receive,
  };
}

const made = (session: SignedInSession, channelId: string, myId: string) =>
  channelId === "" ? null : new ChannelInbox(session, channelId, myId);

const idle = { subscribe: () => nothing, getSnapshot: () => EMPTY };
