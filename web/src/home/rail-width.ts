// The rules of the rail's width. The space keeps at least `spaceReserve` pixels, so on a narrow home the rail
// cannot grow at all; below `railMinWidth` the rail's lists would no longer fit their faces and names.

export const RAIL_WIDTH_KEY = "korvel-zezo.rail-width";

export const railMinWidth = 180;
const railMaxWidth = 420;
const spaceReserve = 510;
const keyStep = 10;

// The width before the user has chosen one: a share of the home, within the range the rail's layout was drawn for.
const defaultShare = 0.26;
const defaultMin = 222;
const defaultMax = 305;

export function railMaximum(container: number): number {
  return Math.max(railMinWidth, Math.min(railMaxWidth, container - spaceReserve));
}

export function clampRailWidth(width: number, container: number): number {
  return Math.min(railMaximum(container), Math.max(railMinWidth, Math.round(width)));
}

export function defaultRailWidth(container: number): number {
  return Math.max(defaultMin, Math.min(defaultMax, defaultShare * container));
}

export interface RailWidthInputs {
  container: number;
  dragged?: number;
  stored?: number;
}

export function shownRailWidth({ container, dragged, stored }: RailWidthInputs): number {
  return clampRailWidth(dragged ?? stored ?? defaultRailWidth(container), container);
}

// The width a key moves the rail to, or undefined for keys the divider leaves alone.
export function keyedRailWidth(key: string, shown: number, container: number): number | undefined {
  switch (key) {
    case "ArrowLeft":
      return clampRailWidth(shown - keyStep, container);
    case "ArrowRight":
      return clampRailWidth(shown + keyStep, container);
    case "Home":
      return railMinWidth;
    case "End":
      return railMaximum(container);
    default:
      return undefined;
  }
}

export function railWidthText(width: number): string {
  return `${width} пикс.`;
}

// A stored text counts only as a usable width; anything else (absent, garbage, too small) is no choice at all.
export function parseStoredWidth(text: string | null): number | undefined {
  if (text === null || text.trim() === "") return undefined;
  const width = Number(text);
  return Number.isFinite(width) && width >= railMinWidth ? width : undefined;
}

function storage(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    // Storage switched off by the engine: the width then lives only as long as the page.
    return undefined;
  }
}

export function loadRailWidth(): number | undefined {
  try {
    return parseStoredWidth(storage()?.getItem(RAIL_WIDTH_KEY) ?? null);
  } catch {
    return undefined;
  }
}

export function saveRailWidth(width: number): void {
  try {
    storage()?.setItem(RAIL_WIDTH_KEY, String(width));
  } catch {
    // A full or refused storage only means the width is not kept for the next start.
  }
}
