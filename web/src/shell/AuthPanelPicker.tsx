import { avatarNames, facePicture } from "../widgets/avatars";
import { Icon } from "../widgets/Icon";

export interface AvatarPickerProps {
  chosen: number;
  choose: (avatarId: number) => void;
}

export function AvatarPicker({ chosen, choose }: AvatarPickerProps) {
  return (
    <div className="picker" role="radiogroup" aria-label="Аватар">
      {avatarNames.map((name, index) => {
        const avatarId = index + 1;
        const checked = avatarId === chosen;
        return (
          <label key={avatarId} className={`color-${avatarId}`} title={name}>
            <input
              type="radio"
              name="avatar"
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
