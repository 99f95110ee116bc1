// How far a floating menu keeps from every edge of the window.
export const MENU_MARGIN = 6;

interface Size {
  width: number;
  height: number;
}

// The top left corner for a menu of `size` asked for at (x, y): there, unless that would take it closer than
// the margin to an edge of the window. A menu larger than the window keeps to its top left margin.
export function placeMenu(x: number, y: number, size: Size, view: Size): { left: number; top: number } {
  const along = (at: number, length: number, room: number) =>
    Math.max(MENU_MARGIN, Math.min(at, room - length - MENU_MARGIN));
  return { left: along(x, size.width, view.width), top: along(y, size.height, view.height) };
}
