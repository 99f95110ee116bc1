import { useContext, useRef, useState } from "react";

import { useStore } from "../core/store";
import { ArtIcon } from "../widgets/ArtIcon";
import { playerPicture } from "../widgets/avatars";
import { PresenceContext, presenceText } from "../widgets/presence";
import { PresenceDot } from "../widgets/PresenceDot";
import type { User } from "../widgets/user";
import { useModalDialog } from "../widgets/useModalDialog";
import type { FriendActions } from "./friend-actions";

import "./FriendCard.css";

export interface FriendCardProps {
  user: User;
  actions: FriendActions;
  close: () => void;
  // Opens the chat with this friend.
  onWrite: (user: User) => void;
}

// A friend's card, modal for as long as `Home` places it. While an action runs it cannot be dismissed, so the
// outcome of a removal is never lost behind a closed card.
export function FriendCard({ user, actions, close, onWrite }: FriendCardProps) {
  const presence = useContext(PresenceContext);
  const [confirming, setConfirming] = useState(false);
  const busy = useStore(actions, (state) => state.working) !== "";
  const error = useStore(actions, (state) => state.error);
  const dialog = useRef<HTMLDialogElement>(null);
  const handlers = useModalDialog(dialog, () => {
    if (!busy) close();
  });

  const remove = async () => {
    if (await actions.act("remove", user)) close();
  };

  return (
    <dialog ref={dialog} className="friend-card" aria-label="Профиль друга" {...handlers}>
      <div className="card-body">
        <button type="button" className="close" aria-label="Закрыть" disabled={busy} onClick={close}>
          ×
        </button>
        <div className="model">
          <img className="stage" src="/art/platform.svg" alt="" />
          <img className="player" src={playerPicture(user.avatar_id)} alt="" />
        </div>
        <h2>{user.display_name}</h2>
        <p className="selectable">@{user.nickname}</p>
        <p className="presence">
          <PresenceDot id={user.id} />
          <span>{presenceText(presence, user.id)}</span>
        </p>
        {error !== "" && (
          <p className="form-error" role="alert">
            {error}
          </p>
        )}
        <div className="choices">
          {!confirming && (
            <button type="button" className="pixel-btn mint" disabled={busy} onClick={() => onWrite(user)}>
              <ArtIcon name="chat" />
              <span>Написать</span>
            </button>
          )}
          {confirming ? (
            <div className="confirm">
              <p>Удалить этого игрока из друзей?</p>
              <button
                type="button"
                className="pixel-btn"
                disabled={busy}
                onClick={() => setConfirming(false)}
              >
                Отмена
              </button>
              <button
                type="button"
                className="pixel-btn danger"
                disabled={busy}
                onClick={() => void remove()}
              >
                Удалить
              </button>
            </div>
          ) : (
            <button type="button" className="pixel-btn" disabled={busy} onClick={() => setConfirming(true)}>
              Удалить из друзей
            </button>
          )}
        </div>
      </div>
    </dialog>
  );
}
