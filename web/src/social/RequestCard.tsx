import { Icon } from "../widgets/Icon";
import { PersonChip } from "../widgets/PersonChip";
import type { User } from "../widgets/user";
import type { FriendAction } from "./social-records";

import "./RequestCard.css";

export interface RequestCardProps {
  user: User;
  incoming: boolean;
  // A change to the records runs: every choice waits.
  busy: boolean;
  act: (action: FriendAction, user: User) => unknown;
}

// One friend request: one that came in can be accepted or declined, one the user sent can be withdrawn.
export function RequestCard({ user, incoming, busy, act }: RequestCardProps) {
  const run = (action: "accept" | "decline" | "cancel") => void act(action, user);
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
