import { useContext, useState } from "react";

import { useStore, type Readable } from "../core/store";
import { ArtIcon } from "../widgets/ArtIcon";
import { PersonChip } from "../widgets/PersonChip";
import { PresenceContext, presenceText } from "../widgets/presence";
import { RailHead } from "../widgets/RailHead";
import { normalizeNickname } from "./nickname";
import { filterFriends } from "./roster-filter";
import type { Roster } from "./roster-store";
import { rosterTexts } from "./social-texts";

import "./FriendsRoster.css";

export interface FriendsRosterProps {
  roster: Readable<Roster>;
  find: () => void;
  visit: (id: string) => void;
}

const selectFriends = (roster: Roster) => roster.people.friends;

// The friends list of the rail: every friend with their presence, narrowed by a filter typed above it.
export function FriendsRoster({ roster, find, visit }: FriendsRosterProps) {
  const friends = useStore(roster, selectFriends);
  const ready = useStore(roster, (state) => state.ready);
  const syncError = useStore(roster, (state) => state.syncError);
  const presence = useContext(PresenceContext);
  const [text, setText] = useState("");
  const filter = normalizeNickname(text);
  const shown = filterFriends(friends, filter);

  const empty = ready
    ? filter !== ""
      ? rosterTexts.noMatch
      : rosterTexts.noFriends
    : syncError !== ""
      ? rosterTexts.unavailable
      : rosterTexts.loading;

  return (
    <>
      <RailHead
        title="Друзья"
        action="Добавить друга по нику"
        icon={<ArtIcon name="invite" />}
        onAction={find}
      />
      <input
        className="rail-search"
        type="search"
        aria-label="Поиск друзей"
        placeholder="Поиск друзей"
        spellCheck={false}
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
      <div className="rail-entries roster">
        {shown.map((friend) => (
          <button
            key={friend.id}
            type="button"
            className="rail-item"
            aria-label={`Профиль @${friend.nickname}`}
            onClick={() => visit(friend.id)}
          >
            <PersonChip user={friend} detail={presenceText(presence, friend.id)} />
          </button>
        ))}
        {shown.length === 0 && <p className="empty-list rail-empty">{empty}</p>}
      </div>
    </>
  );
}
