import type { ReactNode } from "react";

import { Icon } from "../widgets/Icon";
import { PersonChip } from "../widgets/PersonChip";
import type { User } from "../widgets/user";
import { conversationTexts as texts } from "./chat-texts";
import "./ChatHeader.css";

export interface ChatHeaderProps {
  peer: User;
  // Closes the conversation; without it there is no way back from the header.
  back?: () => void;
  // The header's tools (the call button).
  children?: ReactNode;
}

export function ChatHeader({ peer, back, children }: ChatHeaderProps) {
  return (
    <header className="chat-top bar">
      {back && (
        <button
          type="button"
          className="pixel-btn chat-back"
          aria-label={texts.back}
          title={texts.back}
          onClick={back}
        >
          <Icon name="arrow" />
        </button>
      )}
      <PersonChip user={peer} detail={`@${peer.nickname}`} />
      {children}
    </header>
  );
}
