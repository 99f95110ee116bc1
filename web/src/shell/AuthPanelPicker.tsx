import { AvatarRadios } from "../widgets/AvatarRadios";

import "./AuthPanelPicker.css";

export interface AvatarPickerProps {
  chosen: number;
  choose: (avatarId: number) => void;
}

export function AvatarPicker({ chosen, choose }: AvatarPickerProps) {
  return (
    <AvatarRadios
      className="picker"
      group="avatar"
      label={{ "aria-label": "Аватар" }}
      chosen={chosen}
      choose={choose}
    />
  );
}
