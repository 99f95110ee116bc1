import { Icon } from "../widgets/Icon";

import "./SignOutButton.css";

export interface SignOutButtonProps {
  signingOut: boolean;
  // Also true while the user's own data is being saved or changed, which a sign-out would cut off.
  blocked: boolean;
  onLogout: () => void;
}

export function SignOutButton({ signingOut, blocked, onLogout }: SignOutButtonProps) {
  return (
    <button type="button" className="pixel-btn sign-out" disabled={blocked} onClick={onLogout}>
      <Icon name="exit" />
      <span>{signingOut ? "Выход…" : "Выйти из аккаунта"}</span>
    </button>
  );
}
