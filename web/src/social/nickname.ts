// How a typed nickname becomes the form the server stores: no blanks around it, no leading "@", lower case.
export function normalizeNickname(text: string): string {
  const trimmed = text.trim();
  return (trimmed.startsWith("@") ? trimmed.slice(1) : trimmed).toLowerCase();
}

const NICKNAME = /^[a-z0-9_]{3,24}$/;

export function isValidNickname(text: string): boolean {
  return NICKNAME.test(normalizeNickname(text));
}
