import type { ReactNode } from "react";

import { PersonChip } from "../widgets/PersonChip";
import type { User } from "../widgets/user";

import "./MyCard.css";

export interface MyCardProps {
  me: User;
  current: boolean;
  onProfile: () => void;
  // The settings button, once the settings feature supplies it.
  settings?: ReactNode;
}

export function MyCard({ me, current, onProfile, settings }: MyCardProps) {
  return (
    <div className="my-card">
      <button
        type="button"
        className="my-profile"
        aria-label="Настроить профиль"
        title="Настроить профиль"
        aria-current={current ? "page" : undefined}
        onClick={onProfile}
      >
        <PersonChip user={me} />
      </button>
      {settings}
    </div>
  );
}
