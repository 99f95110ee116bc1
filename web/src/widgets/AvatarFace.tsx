import { facePicture } from "./avatars";
import { PresenceDot } from "./PresenceDot";
import type { User } from "./user";

import "./AvatarFace.css";

export function AvatarFace({ user }: { user: Pick<User, "id" | "avatar_id"> }) {
  return (
    <span className={`face color-${user.avatar_id}`}>
      <img src={facePicture(user.avatar_id)} alt="" />
      <PresenceDot id={user.id} />
    </span>
  );
}
