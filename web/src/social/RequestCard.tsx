import { Icon } from "../widgets/Icon";
import { PersonChip } from "../widgets/PersonChip";
import type { User } from "../widgets/user";
import type { Social } from "./useSocial";

import "./RequestCard.css";

export interface RequestCardProps {
  user: User;
  social: Social;
  incoming: boolean;
}

// One friend request: one that came in can be accepted or declined, one the user sent can be withdrawn.
export function RequestCard({ user, social, incoming }: RequestCardProps) {
  const busy = social.working !== "" || social.saving;
  const run = (action: "accept" | "decline" | "cancel") => void social.act(action, user);
  return (
    <div className={incoming ? "request-card" : "request-card sent"}>
      <PersonChip user={user} />
      <div className="choices">
        {incoming ? (
          <>
            <button type="button" className="pixel-btn mint" disabled={busy} onClick={() => run("accept")}>
              <Icon name="check" />
              <span>Принять</span>
            </button>
            <button type="button" className="pixel-btn" disabled={busy} onClick={() => run("decline")}>
              <span className="mark" aria-hidden="true">
                ×
              </span>
              <span>Отклонить</span>
            </button>
          </>
        ) : (
          <button type="button" className="pixel-btn" disabled={busy} onClick={() => run("cancel")}>
            Отменить
          </button>
        )}
      </div>
    </div>
  );
}
