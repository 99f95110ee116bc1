import { avatarNames, playerPicture } from "../widgets/avatars";
import { normalizeNickname } from "./nickname";
import type { ProfileDraftView } from "./profile-draft";

import "./ProfilePortrait.css";

const STARS = ["s1", "s3", "s5"] as const;

// The live preview: the figure on its stage and the name plate, drawn from the edited values, not the saved ones.
export function ProfilePortrait({ draft }: { draft: ProfileDraftView }) {
  const name = draft.display_name.trim();
  const nick = normalizeNickname(draft.nickname);
  return (
    <div className="portrait">
      <div className="model">
        {STARS.map((star) => (
          <i key={star} className={`star ${star}`} aria-hidden="true" />
        ))}
        <img className="stage" src="/art/platform.svg" alt="" />
        <img
          className="player"
          src={playerPicture(draft.avatar_id)}
          alt={avatarNames[draft.avatar_id - 1] ?? ""}
        />
      </div>
      <div className="nameplate">
        <b>{name === "" ? "Имя" : name}</b>
        <span className="selectable">{nick === "" ? "ник" : `@${nick}`}</span>
      </div>
    </div>
  );
}
