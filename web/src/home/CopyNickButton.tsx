import { Icon } from "../widgets/Icon";
import type { NicknameCopy } from "./useNicknameCopy";

import "./CopyNickButton.css";

// The text sits in its own element so that narrow header bars can show the icon alone.
export function CopyNickButton({ copied, copy }: NicknameCopy) {
  return (
    <button
      type="button"
      className="pixel-btn copy-nick"
      aria-label="Скопировать ник"
      title="Скопировать ник"
      onClick={copy}
    >
      <Icon name={copied ? "check" : "copy"} />
      <span>{copied ? "Ник скопирован" : "Скопировать ник"}</span>
    </button>
  );
}
