import type { ArtName } from "./art-names";

import "./ArtIcon.css";

export type { ArtName } from "./art-names";

// The sprite is painted by the style sheet as a mask in the text colour, so the element itself stays empty.
export function ArtIcon({ name }: { name: ArtName }) {
  return <span className={`art art-${name}`} aria-hidden="true" />;
}
