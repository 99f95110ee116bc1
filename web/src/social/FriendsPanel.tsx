import { useEffect, useId, useRef, type FormEvent, type ReactNode } from "react";

import { ArtIcon } from "../widgets/ArtIcon";
import { PersonChip } from "../widgets/PersonChip";
import { PanelHeader } from "./PanelHeader";
import { RegistrationInviteButton } from "./RegistrationInviteButton";
import { RequestCard } from "./RequestCard";
import type { SearchResult } from "./social-records";
import { relationNotes } from "./social-texts";
import type { Social } from "./useSocial";

import "./FriendsPanel.css";

export interface FriendsPanelProps {
  social: Social;
  copyButton: ReactNode;
  // Raised by `Home` each time the user asks to find a friend.
  focusSearch: number;
}

// The friends pane: the search by nickname with its hit, and the incoming and sent requests.
export function FriendsPanel({ social, copyButton, focusSearch }: FriendsPanelProps) {
  const { me, people, ready, match, searching, searchError, actionError } = social;
  const field = useRef<HTMLInputElement>(null);
  const heading = useId();
  const busy = social.working !== "";

  useEffect(() => {
    if (focusSearch !== 0) field.current?.focus();
  }, [focusSearch]);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void social.search(social.searchText);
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
            {people.can_invite === true && <RegistrationInviteButton errorText={social.errorText} />}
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
              value={social.searchText}
              placeholder="@ник"
              maxLength={60}
              autoComplete="off"
              autoCapitalize="off"
              spellCheck={false}
              onChange={(event) => social.changeQuery(event.target.value)}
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
          {match && <SearchHit match={match} social={social} />}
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
                  <RequestCard key={user.id} user={user} social={social} incoming />
                ))
              )}
              {people.outgoing.length > 0 && (
                <>
                  <h2 className="line-title">Отправленные</h2>
                  {people.outgoing.map((user) => (
                    <RequestCard key={user.id} user={user} social={social} incoming={false} />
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

function SearchHit({ match, social }: { match: SearchResult; social: Social }) {
  const busy = social.working !== "" || social.saving;
  return (
    <div className="result">
      <PersonChip user={match.user} />
      {match.relation === "none" ? (
        <button
          type="button"
          className="pixel-btn mint"
          disabled={busy}
          onClick={() => void social.act("request", match.user)}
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
