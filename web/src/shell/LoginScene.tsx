import { playerPicture } from "../widgets/avatars";
import { Icon } from "../widgets/Icon";
import { FRIEND_SPOTS, SCENE_CENTRE, SCENE_SIZE, STARS, sceneFriends } from "./login-scene-cast";

import "./LoginScene.css";

export interface LoginSceneProps {
  // The avatar chosen on the registration form, and the display name typed there (trimmed).
  player: number;
  name: string;
}

export const HERO_PLACEHOLDER = "ВЫ";

// Decoration only: everything but the name badge is hidden from assistive technology.
export function LoginScene({ player, name }: LoginSceneProps) {
  const [cx, cy] = SCENE_CENTRE;
  return (
    <aside className="city" aria-label="Korvel Zari">
      <img className="badge" src="/art/badge.svg" alt="Korvel Zari" />
      <div className="scene" aria-hidden="true">
        <svg
          className="channels"
          viewBox={`0 0 ${SCENE_SIZE} ${SCENE_SIZE}`}
          stroke="#aad0f6"
          strokeWidth={2.5}
          strokeDasharray="4 7"
          opacity={0.8}
        >
          {FRIEND_SPOTS.map(([x, y]) => (
            <line key={`${x}-${y}`} x1={cx} y1={cy} x2={x} y2={y} />
          ))}
        </svg>
        {sceneFriends(player).map((avatarId, index) => (
          <div key={index} className={`friend f${index}`}>
            <span className="disk" />
            <img src={playerPicture(avatarId)} alt="" />
          </div>
        ))}
        <div className="hero">
          <img className="voice" src="/art/voice.svg" alt="" />
          <img className="character" src={playerPicture(player)} alt="" />
          <span className="hero-label">
            <Icon name="sound" />
            {name ? <span className="display">{name}</span> : HERO_PLACEHOLDER}
          </span>
        </div>
        {STARS.map((star) => (
          <span key={star} className={`star ${star}`} />
        ))}
      </div>
      <img className="radar" src="/art/radar.svg" alt="" />
      <p className="map-key">
        <span className="swatch" /> НА КРЫШЕ
      </p>
    </aside>
  );
}
