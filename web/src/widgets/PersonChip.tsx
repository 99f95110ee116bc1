import { AvatarFace } from "./AvatarFace";
import type { User } from "./user";

import "./PersonChip.css";

export interface PersonChipProps {
  user: Pick<User, "id" | "avatar_id" | "nickname" | "display_name">;
  // Replaces the nickname line; an empty text leaves that line empty on purpose.
  detail?: string;
}

export function PersonChip({ user, detail }: PersonChipProps) {
  return (
    <span className="person" title={`${user.display_name} · @${user.nickname}`}>
      <AvatarFace user={user} />
      <span className="identity">
        <b>{user.display_name}</b>
        <small>{detail ?? `@${user.nickname}`}</small>
      </span>
    </span>
  );
}
