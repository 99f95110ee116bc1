import { useId } from "react";

import { AvatarRadios } from "../widgets/AvatarRadios";

import "./AvatarChoice.css";

export interface AvatarChoiceProps {
  labelledBy: string;
  chosen: number;
  choose: (avatarId: number) => void;
}

export function AvatarChoice({ labelledBy, chosen, choose }: AvatarChoiceProps) {
  const group = useId();
  return (
    <AvatarRadios
      className="av-grid"
      group={group}
      label={{ "aria-labelledby": labelledBy }}
      chosen={chosen}
      choose={choose}
    />
  );
}
