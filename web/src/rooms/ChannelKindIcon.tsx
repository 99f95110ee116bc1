import { Icon } from "../widgets/Icon";
import type { ChannelKind } from "./rooms-records";

export function ChannelKindIcon({ kind }: { kind: ChannelKind }) {
  return kind === "text" ? (
    <span className="channel-hash" aria-hidden="true">
      #
    </span>
  ) : (
    <Icon name="speaker" />
  );
}
