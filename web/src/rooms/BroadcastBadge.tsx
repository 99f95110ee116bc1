import { Icon } from "../widgets/Icon";
import { channelPaneTexts } from "./room-view-texts";

// Marks somebody whose screen is being shown in a voice channel.
export function BroadcastBadge() {
  return (
    <span
      className="broadcast-badge"
      role="img"
      title={channelPaneTexts.broadcast}
      aria-label={channelPaneTexts.broadcast}
    >
      <Icon name="screen" />
    </span>
  );
}
