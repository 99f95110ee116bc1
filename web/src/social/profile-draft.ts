import { errorMessages } from "../widgets/error-messages";
import type { User } from "../widgets/user";
import { isValidNickname, normalizeNickname } from "./nickname";
import type { ProfileUpdate } from "./social-records";

// Only the fields the user touched; an untouched field shows the saved value.
export type ProfileDraft = Partial<ProfileUpdate>;

// What the editor shows: the saved record with the touched fields laid over it.
export type ProfileDraftView = ProfileUpdate;

// The nickname field's text for an untouched draft, so the "@" reads the same as everywhere else.
export const shownNickname = (me: User, draft: ProfileDraft): string => draft.nickname ?? `@${me.nickname}`;

export const MAX_DISPLAY_NAME = 32;

export function editedView(me: User, draft: ProfileDraft): ProfileDraftView {
  const { display_name, nickname, avatar_id, status } = me;
  return { display_name, nickname, avatar_id, status, ...draft };
}

// A touched field counts with its raw text: "@name" typed over "name" is a change, even though saving it sends
// the same nickname.
export function isDirty(me: User, draft: ProfileDraft): boolean {
  return (Object.keys(draft) as (keyof ProfileDraft)[]).some((key) => draft[key] !== me[key]);
}

export type DraftCheck = { ok: true; update: ProfileUpdate } | { ok: false; error: string };

// The name is counted in code points, as the server counts it: 32 letters from beyond the basic plane are 64
// UTF-16 units and still a valid name.
export function checkDraft(view: ProfileDraftView): DraftCheck {
  const name = view.display_name.trim();
  const length = [...name].length;
  if (length === 0 || length > MAX_DISPLAY_NAME)
    return { ok: false, error: errorMessages.invalid_display_name };
  if (!isValidNickname(view.nickname)) return { ok: false, error: errorMessages.invalid_nickname };
  return {
    ok: true,
    update: {
      display_name: name,
      nickname: normalizeNickname(view.nickname),
      avatar_id: view.avatar_id,
      status: view.status,
    },
  };
}
