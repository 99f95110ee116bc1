import { useId } from "react";

import { avatarNames, facePicture } from "../widgets/avatars";
import { Icon } from "../widgets/Icon";

export interface AvatarChoiceProps {
  labelledBy: string;
  chosen: number;
  choose: (avatarId: number) => void;
}

// Six faces as one radio group, so arrow keys move between them as between any radio buttons.
export function AvatarChoice({ labelledBy, chosen, choose }: AvatarChoiceProps) {
  const group = useId();
  return (
    <div className="av-grid" role="radiogroup" aria-labelledby={labelledBy}>
      {avatarNames.map((name, index) => {
        const avatarId = index + 1;
        const checked = chosen === avatarId;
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
