import { useContext } from "react";

import { PresenceContext, presenceLabels, presenceStatus } from "./presence";

import "./PresenceDot.css";

// Only a present user gets a dot; "offline" is the absence of one.
export function PresenceDot({ id }: { id: string }) {
  const status = presenceStatus(useContext(PresenceContext), id);
  if (status === undefined) return null;
  const label = presenceLabels[status];
  return <i className={`dot ${status}`} role="img" title={label} aria-label={label} />;
}
