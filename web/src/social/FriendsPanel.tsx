import { useEffect, useId, useRef, type FormEvent, type ReactNode } from "react";

import { useStore, type Readable } from "../core/store";
import { ArtIcon } from "../widgets/ArtIcon";
import { PersonChip } from "../widgets/PersonChip";
import type { User } from "../widgets/user";
import type { FriendActions } from "./friend-actions";
import { PanelHeader } from "./PanelHeader";
import type { ProfileSave } from "./profile-store";
import { RegistrationInviteButton } from "./RegistrationInviteButton";
import { RequestCard } from "./RequestCard";
import type { Roster } from "./roster-store";
import type { SearchStore } from "./search-store";
import type { FriendAction, SearchResult } from "./social-records";
import { relationNotes } from "./social-texts";

import "./FriendsPanel.css";

export interface FriendsPanelProps {
  roster: Readable<Roster>;
  search: SearchStore;
  actions: FriendActions;
  // Read only to hold the choices while a save runs.
  profile: Readable<ProfileSave>;
  // The session's expiry step, for the invite's failures.
  expireOn: (failure: unknown) => boolean;
  copyButton: ReactNode;
  // Raised by `Home` each time the user asks to find a friend.
  focusSearch: number;
}

const selectMe = (roster: Roster) => roster.me;
const selectPeople = (roster: Roster) => roster.people;

// The friends pane: the search by nickname with its hit, and the incoming and sent requests.
export function FriendsPanel(props: FriendsPanelProps) {
  const { roster, search, actions, profile, expireOn, copyButton, focusSearch } = props;
  const me = useStore(roster, selectMe);
  const people = useStore(roster, selectPeople);
  const ready = useStore(roster, (state) => state.ready);
  const { text, match, searching, error: searchError } = useStore(search);
  const { working, error: actionError } = useStore(actions);
  const saving = useStore(profile, (state) => state.saving);
  const field = useRef<HTMLInputElement>(null);
  const heading = useId();
  const busy = working !== "";
  // What a request card or the hit may not start while a change to the records runs.
  const changing = busy || saving;

  useEffect(() => {
    if (focusSearch !== 0) field.current?.focus();
  }, [focusSearch]);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void search.search(text);
  };

  return (
    <>
      <PanelHeader
        title="Друзья"
        text={
          <>
            Твой ник для друзей — <span className="selectable">@{me.nickname}</span>
          </>
        }
        tools={
          <div className="friends-tools">
            {copyButton}
            {people.can_invite === true && <RegistrationInviteButton expireOn={expireOn} />}
          </div>
        }
      />
      <div className="contacts">
        <section className="lookup scroll">
          <h2 id={heading}>Добавить друга</h2>
          <form className="edit-input search" onSubmit={submit}>
            <input
              ref={field}
              aria-labelledby={heading}
              value={text}
              placeholder="@ник"
              maxLength={60}
              autoComplete="off"
              autoCapitalize="off"
              spellCheck={false}
              onChange={(event) => search.changeQuery(event.target.value)}
            />
            <button type="submit" className="pixel-btn" disabled={searching || busy}>
              <ArtIcon name="search" />
              <span>Найти</span>
            </button>
          </form>
          {searching && (
            <p className="explain" role="status">
              Ищем…
            </p>
          )}
          {searchError !== "" && (
            <p className="form-error" role="alert">
              {searchError}
            </p>
          )}
          {match && <SearchHit match={match} busy={changing} act={actions.act} />}
          {!match && searchError === "" && !searching && (
            <p className="explain">Введи полный ник и нажми Enter.</p>
          )}
          {actionError !== "" && (
            <p className="form-error" role="alert">
              {actionError}
            </p>
          )}
          {ready && (
            <>
              <h2 className="line-title">Входящие заявки</h2>
              {people.incoming.length === 0 ? (
                <p className="explain">Новых заявок нет.</p>
              ) : (
                people.incoming.map((user) => (
                  <RequestCard key={user.id} user={user} incoming busy={changing} act={actions.act} />
                ))
              )}
              {people.outgoing.length > 0 && (
                <>
                  <h2 className="line-title">Отправленные</h2>
                  {people.outgoing.map((user) => (
                    <RequestCard
                      key={user.id}
                      user={user}
                      incoming={false}
                      busy={changing}
                      act={actions.act}
                    />
                  ))}
                </>
              )}
            </>
          )}
        </section>
      </div>
    </>
  );
}

interface SearchHitProps {
  match: SearchResult;
  busy: boolean;
  act: (action: FriendAction, user: User) => unknown;
}

function SearchHit({ match, busy, act }: SearchHitProps) {
  return (
    <div className="result">
      <PersonChip user={match.user} />
      {match.relation === "none" ? (
        <button
          type="button"
          className="pixel-btn mint"
          disabled={busy}
          onClick={() => void act("request", match.user)}
        >
          <ArtIcon name="invite" />
          <span>Добавить в друзья</span>
        </button>
      ) : (
        <small>{relationNotes[match.relation]}</small>
      )}
    </div>
  );
}
