import { useState, type ReactNode } from "react";

import { FriendCard } from "../social/FriendCard";
import { FriendsPanel } from "../social/FriendsPanel";
import { FriendsRoster } from "../social/FriendsRoster";
import { ProfileEditor } from "../social/ProfileEditor";
import type { Social } from "../social/useSocial";
import type { User } from "../widgets/user";
import { Brand } from "./Brand";
import { CopyNickButton } from "./CopyNickButton";
import { MyCard } from "./MyCard";
import type { NavKey, Pane } from "./navSections";
import { RailDivider } from "./RailDivider";
import { RailNav } from "./RailNav";
import { SignOutButton } from "./SignOutButton";
import { useNicknameCopy } from "./useNicknameCopy";
import { WarningBar } from "./WarningBar";

import "./Home.css";

// What the page shell hands the signed-in home. The update status (`updates`) joins these props when its
// feature is built.
export interface HomeProps {
  initial: User;
  social: Social;
  notice: string;
  dismiss: () => void;
  signingOut: boolean;
  onLogout: () => void;
  onExpired: () => void;
}

// The signed-in screen: the rail, its divider and the space. This is where every feature's store runs and where
// its rail list, pane and callbacks are wired in; the pieces below only lay them out.
export function Home({ social, notice, dismiss, signingOut, onLogout }: HomeProps) {
  const [pane, setPane] = useState<Pane>("home");
  const [friendCard, setFriendCard] = useState("");
  const [searchFocus, setSearchFocus] = useState(0);
  const { me, people, setActionError } = social;
  const nickname = useNicknameCopy(me.nickname, social.setToast);

  // A card whose friend left the roster (removed here or elsewhere) goes with them, and stays gone should
  // they return.
  const cardUser = friendCard === "" ? undefined : people.friends.find((friend) => friend.id === friendCard);
  if (friendCard !== "" && !cardUser) setFriendCard("");

  const switchPane = (next: Pane) => {
    setActionError("");
    setPane(next);
    // A request to focus the search is spent once the friends pane is left: a return to it is no such request.
    if (next !== "friends") setSearchFocus(0);
    if (next === "friends" || next === "profile") social.refresh();
  };

  // A rail press also resets what its section had open (the chat, the room, the friend card), so a second
  // press of a section returns to its map.
  const navigate = (key: NavKey) => {
    setFriendCard("");
    switchPane(key);
  };

  const findFriend = () => {
    setSearchFocus((count) => count + 1);
    switchPane("friends");
    social.changeQuery("");
  };

  const visitFriend = (id: string) => {
    setActionError("");
    setFriendCard(id);
  };

  // The chat feature adds its open peer here; until then writing to a friend leads to the chats section.
  const openChat = () => {
    setFriendCard("");
    switchPane("chats");
  };

  const closeCard = () => {
    setActionError("");
    setFriendCard("");
  };

  // Each section's list in the rail, by pane.
  const railLists: Partial<Record<Pane, ReactNode>> = {
    friends: <FriendsRoster social={social} find={findFriend} visit={visitFriend} />,
  };
  // Waiting items per rail section: room invitations, incoming friend requests.
  const counters: Partial<Record<NavKey, number>> = { friends: people.incoming.length };
  // A sign-out would cut off a save or a friend action half way.
  const signOutBlocked = signingOut || social.saving || social.working !== "";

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
        {notice !== "" ? (
          <WarningBar text={notice} action="Закрыть" onAction={dismiss} />
        ) : (
          social.syncError !== "" && (
            <WarningBar text={social.syncError} action="Повторить" onAction={social.refresh} />
          )
        )}
        {pane === "friends" && (
          <FriendsPanel social={social} copyButton={copyButton} focusSearch={searchFocus} />
        )}
        <div className="profile-area" hidden={pane !== "profile"}>
          <ProfileEditor social={social} copyButton={copyButton} logout={logout} />
        </div>
        {social.toast !== "" && (
          <div className="toast" role="status">
            {social.toast}
          </div>
        )}
        {cardUser && (
          <FriendCard
            key={`friend-card:${cardUser.id}`}
            user={cardUser}
            social={social}
            write={openChat}
            close={closeCard}
          />
        )}
      </div>
    </div>
  );
}
