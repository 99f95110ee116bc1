import { useState, type ReactNode } from "react";

import { PersonChip } from "../widgets/PersonChip";
import type { User } from "../widgets/user";
import { Brand } from "./Brand";
import { CopyNickButton } from "./CopyNickButton";
import { MyCard } from "./MyCard";
import type { NavKey, Pane } from "./navSections";
import { RailDivider } from "./RailDivider";
import { RailNav } from "./RailNav";
import { SignOutButton } from "./SignOutButton";
import { useNicknameCopy } from "./useNicknameCopy";
import { useToast } from "./useToast";
import { WarningBar } from "./WarningBar";

// What the page shell hands the signed-in home. The update status (`updates`) and the social store (`social`)
// join these props when their features are built.
export interface HomeProps {
  initial: User;
  notice: string;
  dismiss: () => void;
  signingOut: boolean;
  onLogout: () => void;
  onExpired: () => void;
}

// The signed-in screen: the rail, its divider and the space. This is where every feature's store runs and where
// its rail list, pane and callbacks are wired in; the pieces below only lay them out.
export function Home({ initial, notice, dismiss, signingOut, onLogout }: HomeProps) {
  const [pane, setPane] = useState<Pane>("home");
  // The user as signed in; the social store's fresher record takes its place once that store runs here.
  const me = initial;
  const toast = useToast();
  const nickname = useNicknameCopy(me.nickname, toast.show);

  const switchPane = (next: Pane) => setPane(next);

  // A rail press also resets what its section had open (the chat, the room, the friend card) once those exist,
  // so a second press of a section returns to its map.
  const navigate = (key: NavKey) => switchPane(key);

  // Each section's list in the rail, by pane.
  const railLists: Partial<Record<Pane, ReactNode>> = {};
  // Waiting items per rail section: room invitations, incoming friend requests.
  const counters: Partial<Record<NavKey, number>> = {};
  const signOutBlocked = signingOut;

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
        {notice !== "" && <WarningBar text={notice} action="Закрыть" onAction={dismiss} />}
        <div className="profile-area" hidden={pane !== "profile"}>
          <ProfileTools me={me} copyButton={copyButton} logout={logout} />
        </div>
        {toast.text !== "" && (
          <div className="toast" role="status">
            {toast.text}
          </div>
        )}
      </div>
    </div>
  );
}

interface ProfileToolsProps {
  me: User;
  copyButton: ReactNode;
  logout: ReactNode;
}

// The profile pane's own buttons until the profile editor, which takes them as its props, stands here.
function ProfileTools({ me, copyButton, logout }: ProfileToolsProps) {
  return (
    <>
      <header className="bar">
        <h2>Мой профиль</h2>
        {logout}
      </header>
      <div className="profile-tools">
        <PersonChip user={me} />
        {copyButton}
      </div>
    </>
  );
}
