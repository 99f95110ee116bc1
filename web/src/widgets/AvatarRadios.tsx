import type { AriaAttributes } from "react";

import { avatarNames, facePicture } from "./avatars";
import { Icon } from "./Icon";

import "./AvatarRadios.css";

export interface AvatarRadiosProps {
  className: string;
  // The radio inputs' group name.
  group: string;
  // How assistive technology names the group.
  label: Pick<AriaAttributes, "aria-label" | "aria-labelledby">;
  chosen: number;
  choose: (avatarId: number) => void;
}

// The six faces as one radio group, so arrow keys move between them as between any radio buttons.
export function AvatarRadios({ className, group, label, chosen, choose }: AvatarRadiosProps) {
  return (
    <div className={`avatar-radios ${className}`} role="radiogroup" {...label}>
      {avatarNames.map((name, index) => {
        const avatarId = index + 1;
        const checked = avatarId === chosen;
        return (
          <label key={avatarId} className={`color-${avatarId}`} title={name}>
            <input
              type="radio"
              name={group}
              value={avatarId}
              aria-label={name}
              checked={checked}
              onChange={() => choose(avatarId)}
            />
            <img src={facePicture(avatarId)} alt="" />
            {checked && <Icon name="check" />}
          </label>
        );
      })}
    </div>
  );
}
