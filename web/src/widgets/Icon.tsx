import { ICON_GRID, iconPaths, isIconName } from "./icon-paths";
import type { IconName } from "./icon-grids";

import "./Icon.css";

export interface IconProps {
  name: IconName;
  // Crosses the picture out: a muted microphone, a deafened headset, a shown password.
  slash?: boolean;
}

export function Icon({ name, slash = false }: IconProps) {
  // A name the set does not have still takes its usual room, so a layout never jumps around it.
  const path = isIconName(name) ? iconPaths[name] : "";
  return (
    <svg
      className="icon"
      viewBox={`0 0 ${ICON_GRID} ${ICON_GRID}`}
      width={ICON_GRID}
      height={ICON_GRID}
      fill="currentColor"
      aria-hidden="true"
      focusable="false"
    >
      <path fillRule="evenodd" d={path} />
      {slash && <path d={`M1 1L${ICON_GRID - 1} ${ICON_GRID - 1}`} stroke="currentColor" strokeWidth={2} />}
    </svg>
  );
}
