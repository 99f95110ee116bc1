import { useEffect, useState, type ReactNode } from "react";

import type { PersonalCallStore } from "../calls/personal-call-store";
import { PersonalCallBar } from "../calls/PersonalCallBar";
import { usePersonalCall } from "../calls/usePersonalCall";
import { ChatList } from "../chat/ChatList";
import type { ChatStore } from "../chat/chat-store";
import { Conversation } from "../chat/Conversation";
import type { SignedInSession } from "../core/signed-in-session";
import { useStore } from "../core/store";
import { ChannelPane } from "../rooms/ChannelPane";
import { RoomList } from "../rooms/RoomList";
import type { RoomTimes } from "../rooms/room-order";
import type { RoomsStore } from "../rooms/rooms-store";
import { useRooms } from "../rooms/useRooms";
import { voiceIdle } from "../rooms/voice-view";
import { FriendCard } from "../social/FriendCard";
import { FriendsPanel } from "../social/FriendsPanel";
import { FriendsRoster } from "../social/FriendsRoster";
import { ProfileEditor } from "../social/ProfileEditor";
import type { Roster } from "../social/roster-store";
import type { SocialStores } from "../social/social-stores";
import type { Toast } from "../widgets/toast";
import { Brand } from "./Brand";
import { CopyNickButton } from "./CopyNickButton";
import { MyCard } from "./MyCard";
import type { NavKey, Pane } from "./nav-sections";
import { RailDivider } from "./RailDivider";
import { RailNav } from "./RailNav";
import { SignOutButton } from "./SignOutButton";
import { useNicknameCopy } from "./useNicknameCopy";
import { WarningBar } from "./WarningBar";

import "./Home.css";

// What the page shell hands the signed-in home: the signed-in tree's stores (built and run by its root) and
// the session flow's notice and sign-out. The update status (`updates`) joins these props when its feature is
// built.
export interface HomeProps {
  session: SignedInSession;
  toast: Toast;
  social: SocialStores;
  chat: ChatStore;
  calls: PersonalCallStore;
  rooms: RoomsStore;
  notice: string;
  dismiss: () => void;
  signingOut: boolean;
  onLogout: () => void;
}

const selectMe = (roster: Roster) => roster.me;
const selectPeople = (roster: Roster) => roster.people;
const selectSyncError = (roster: Roster) => roster.syncError;

// Until visits are recorded, every room counts as never visited and keeps the server's order.
const NO_VISITS: RoomTimes = {};
const nothing = () => {};

// The signed-in screen: the rail, its divider and the space. This is the one place where the features' stores
// meet: each feature's rail list, pane and callbacks are wired in here; the pieces below only lay them out.
export function Home({
  session,
  toast,
  social,
  chat,
  calls,
  rooms,
  notice,
  dismiss,
  signingOut,
  onLogout,
}: HomeProps) {
  const { roster, profile, search, actions } = social;
  const [pane, setPane] = useState<Pane>("home");
  const [friendCard, setFriendCard] = useState("");
  const [searchFocus, setSearchFocus] = useState(0);
  const me = useStore(roster, selectMe);
  const people = useStore(roster, selectPeople);
  const syncError = useStore(roster, selectSyncError);
  const saving = useStore(profile, (state) => state.saving);
  const working = useStore(actions, (state) => state.working);
  const toastText = useStore(toast);
  const nickname = useNicknameCopy(me.nickname, toast.show);
  const [openChat, setOpenChat] = useState("");
  const [chatFocus, setChatFocus] = useState(0);
  const call = usePersonalCall(calls);
  // One call at a time: no dialling while a call is shown or an action runs.
  const callBusy = call.busy || call.call !== null;
  // The recent list keeps the pace of the panes that show it (the chats pane and the home's recent visits).
  const recentShown = pane === "chats" || pane === "home";
  useEffect(() => chat.setVisible(recentShown), [chat, recentShown]);
  // A chat with somebody who is no friend any more is not shown.
  const roomsState = useRooms(rooms, pane === "rooms");
  const shownRoom = pane === "rooms" ? roomsState.room : undefined;
  const openPeer = pane === "chats" ? people.friends.find((friend) => friend.id === openChat) : undefined;

  // A card whose friend left the roster (removed here or elsewhere) goes with them, and stays gone should
  // they return.
  const cardUser = friendCard === "" ? undefined : people.friends.find((friend) => friend.id === friendCard);
  if (friendCard !== "" && !cardUser) setFriendCard("");

  const switchPane = (next: Pane) => {
    actions.clearError();
    setPane(next);
    // A request to focus the search is spent once the friends pane is left: a return to it is no such request.
    if (next !== "friends") setSearchFocus(0);
    if (next === "friends" || next === "profile") roster.refresh();
  };

  // A rail press also resets what its section had open (the chat, the room, the friend card), so a second
  // press of a section returns to its map.
  const navigate = (key: NavKey) => {
    if (key === "chats") setOpenChat("");
    if (key === "rooms") rooms.open("");
    setFriendCard("");
    switchPane(key);
  };

  const findFriend = () => {
    setSearchFocus((count) => count + 1);
    switchPane("friends");
    search.changeQuery("");
  };

  const visitFriend = (id: string) => {
    actions.clearError();
    setFriendCard(id);
  };

  const openChatWith = (id: string) => {
    setFriendCard("");
    setOpenChat(id);
    setChatFocus((count) => count + 1);
    switchPane("chats");
  };

  const closeCard = () => {
    actions.clearError();
    setFriendCard("");
  };

  // Each section's list in the rail, by pane.
  const railLists: Partial<Record<Pane, ReactNode>> = {
    chats: <ChatList model={chat} active={openChat} open={openChatWith} find={findFriend} />,
    rooms: <RoomList model={rooms} voice={voiceIdle} me={me} friends={people.friends} times={NO_VISITS} />,
    friends: <FriendsRoster roster={roster} find={findFriend} visit={visitFriend} />,
  };
  // Waiting items per rail section: room invitations, incoming friend requests.
  const counters: Partial<Record<NavKey, number>> = {
    rooms: roomsState.invites.length,
    friends: people.incoming.length,
  };
  // A sign-out would cut off a save or a friend action half way.
  const signOutBlocked = signingOut || saving || working !== "";

  const copyButton = <CopyNickButton {...nickname} />;
  const logout = <SignOutButton signingOut={signingOut} blocked={signOutBlocked} onLogout={onLogout} />;

  return (
    <div className="screen home">
      <aside className="rail" id="navigation-rail">
        <Brand current={pane === "home"} onHome={() => switchPane("home")} />
        <div className="rail-content">{railLists[pane]}</div>
        <MyCard me={me} current={pane === "profile"} onProfile={() => switchPane("profile")} />
        <RailNav pane={pane} counters={counters} onNavigate={navigate} />
      </aside>
      <RailDivider />
      <div className="space">
        <PersonalCallBar voice={call} friends={people.friends} />
        {notice !== "" ? (
          <WarningBar text={notice} action="Закрыть" onAction={dismiss} />
        ) : (
          syncError !== "" && <WarningBar text={syncError} action="Повторить" onAction={roster.refresh} />
        )}
        {shownRoom && (
          <ChannelPane
            key={shownRoom.id}
            model={rooms}
            room={shownRoom}
            me={me}
            voice={voiceIdle}
            personalBusy={callBusy}
            friends={people.friends}
            onSent={nothing}
          />
        )}
        {openPeer && (
          <Conversation
            key={`chat:${openPeer.id}`}
            focusRequest={chatFocus}
            me={me}
            peer={openPeer}
            friends={people.friends}
            session={session}
            drafts={chat.drafts}
            onActivity={chat.refresh}
            dial={() => void call.act("start", undefined, openPeer.id)}
            callBusy={callBusy}
            back={() => setOpenChat("")}
          />
        )}
        {pane === "friends" && (
          <FriendsPanel
            roster={roster}
            search={search}
            actions={actions}
            profile={profile}
            expireOn={session.expireOn}
            copyButton={copyButton}
            focusSearch={searchFocus}
          />
        )}
        <div className="profile-area" hidden={pane !== "profile"}>
          <ProfileEditor
            roster={roster}
            profile={profile}
            actions={actions}
            copyButton={copyButton}
            logout={logout}
          />
        </div>
        {toastText !== "" && (
          <div className="toast" role="status">
            {toastText}
          </div>
        )}
        {cardUser && (
          <FriendCard
            key={`friend-card:${cardUser.id}`}
            user={cardUser}
            actions={actions}
            onWrite={(user) => openChatWith(user.id)}
            close={closeCard}
          />
        )}
      </div>
    </div>
  );
}
