import { useRef, useState } from "react";

import type { User } from "../widgets/user";
import type { AuthMode } from "./auth-panel-rules";
import { AuthForm } from "./AuthPanelForm";

export interface AuthPanelProps {
  onUser: (user: User) => void;
  player: number;
  choose: (avatarId: number) => void;
  notice: string;
  resetNotice: () => void;
  setPreview: (name: string) => void;
}

// Holds the form's mode and the request lock, which the mode switch and the submit both honour.
export function AuthPanel(props: AuthPanelProps) {
  const [mode, setMode] = useState<AuthMode>("login");
  const lock = useRef(false);
  return <AuthForm {...props} mode={mode} setMode={setMode} lock={lock} />;
}
