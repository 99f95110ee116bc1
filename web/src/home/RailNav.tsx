import { ArtIcon } from "../widgets/ArtIcon";
import { navSections, type NavKey, type Pane } from "./nav-sections";

import "./RailNav.css";

export interface RailNavProps {
  pane: Pane;
  // Waiting items per section (room invitations, incoming friend requests); none or 0 shows no counter.
  counters: Partial<Record<NavKey, number>>;
  onNavigate: (key: NavKey) => void;
}

export function RailNav({ pane, counters, onNavigate }: RailNavProps) {
  return (
    <nav className="rail-nav" aria-label="Разделы">
      {navSections.map(({ key, art, label }) => {
        const count = counters[key] ?? 0;
        return (
          <button
            key={key}
            type="button"
            className="pixel-btn"
            aria-current={pane === key ? "page" : undefined}
            onClick={() => onNavigate(key)}
          >
            <ArtIcon name={art} />
            <span>{label}</span>
            {count > 0 && <span className="counter">{count}</span>}
          </button>
        );
      })}
    </nav>
  );
}
