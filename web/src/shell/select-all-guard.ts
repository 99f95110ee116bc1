// Ctrl+A in a text field selects that field's text. Anywhere else the engine would select every piece of
// selectable text on the page at once (nicknames, names, messages), which in an app window is only noise.

// Input types whose value is text that the user may select.
const TEXT_INPUTS = new Set(["text", "search", "password", "email", "url", "tel", "number"]);

function takesSelectAll(target: EventTarget | null): boolean {
  if (target instanceof HTMLTextAreaElement) return true;
  return target instanceof HTMLInputElement && TEXT_INPUTS.has(target.type);
}

// The key of "A" by its place (Ctrl+Ф on a Cyrillic layout selects all too) or by its letter (other Latin layouts).
const isSelectAll = (event: KeyboardEvent) =>
  (event.ctrlKey || event.metaKey) &&
  !event.altKey &&
  !event.shiftKey &&
  (event.code === "KeyA" || event.key.toLowerCase() === "a");

// Returns the function that removes the guard again.
export function keepSelectAllInFields(root: Document): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    if (isSelectAll(event) && !takesSelectAll(event.target)) event.preventDefault();
  };
  root.addEventListener("keydown", onKeyDown);
  return () => root.removeEventListener("keydown", onKeyDown);
}
