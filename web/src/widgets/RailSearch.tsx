import type { KeyboardEvent } from "react";

import { ArtIcon } from "./ArtIcon";
import "./RailSearch.css";

// The search field of a rail section, with its magnifier; the label is also the placeholder.
export function RailSearch({
  label,
  value,
  onChange,
  onKeyDown,
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
  onKeyDown?: (event: KeyboardEvent<HTMLInputElement>) => void;
}) {
  return (
    <label className="rail-search">
      <ArtIcon name="search" />
      <input
        type="search"
        aria-label={label}
        placeholder={label}
        spellCheck={false}
        autoComplete="off"
        value={value}
        onChange={(event) => onChange(event.target.value)}
        onKeyDown={onKeyDown}
      />
    </label>
  );
}
