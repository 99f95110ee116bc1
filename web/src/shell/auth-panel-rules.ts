// What the sign-in and registration form checks before it calls the host, and how a failure code of the host
// finds the field it is about. The server judges everything again; these checks only spare a round trip and
// put the text beside the field that needs the change.
import { errorMessage, errorMessages } from "../widgets/error-messages";
import { passwordLimits } from "../widgets/password-limits";

// The mode is the name of the host command the form calls.
export type AuthMode = "login" | "register";

export type FieldKey = "nickname" | "display" | "password" | "invite";

export interface FieldError {
  field: FieldKey | "";
  text: string;
}

export const NO_FIELD_ERROR: FieldError = { field: "", text: "" };

export const authTexts = {
  emptyPassword: "Введи пароль.",
  partialInvite: "Вставь код из приглашения целиком.",
} as const;

export interface AuthDraft {
  nickname: string;
  displayName: string;
  password: string;
  invite: string;
}

export interface LoginInput {
  nickname: string;
  password: string;
}

export interface RegistrationInput {
  invite: string;
  nickname: string;
  display_name: string;
  password: string;
  avatar_id: number;
}

// The host call a checked form makes: the mode names the command, and the input is of that command's kind.
export type AuthCall = { mode: "login"; input: LoginInput } | { mode: "register"; input: RegistrationInput };

export type AuthCheck = ({ ok: true } & AuthCall) | { ok: false; error: FieldError };

const NICKNAME = /^[a-z0-9_]{3,24}$/i;
const INVITE = /^[0-9a-f]{32}$/i;
const DISPLAY_NAME_MAX = 32;

// Lengths are counted in code points, as the server counts them: a character outside the Basic Multilingual
// Plane is one, not two UTF-16 units.
export const codePoints = (text: string): number => [...text].length;

export const dropLeadingAt = (text: string): string => (text.startsWith("@") ? text.slice(1) : text);

export const cleanNickname = (text: string): string => dropLeadingAt(text.trim());

// Invites are handed around in groups; spaces and hyphens between the groups are not part of the code.
export const cleanInvite = (text: string): string => text.trim().replace(/[\s-]/g, "");

const fail = (field: FieldKey, text: string): AuthCheck => ({ ok: false, error: { field, text } });

// The checks in the order the form reports them: the first failure is the one shown.
export function checkAuthForm(mode: AuthMode, draft: AuthDraft, avatarId: number): AuthCheck {
  const nickname = cleanNickname(draft.nickname);
  if (!NICKNAME.test(nickname)) return fail("nickname", errorMessages.invalid_nickname);
  const displayName = draft.displayName.trim();
  if (mode === "register") {
    const length = codePoints(displayName);
    if (length < 1 || length > DISPLAY_NAME_MAX) return fail("display", errorMessages.invalid_display_name);
  }
  if (draft.password === "") return fail("password", authTexts.emptyPassword);
  const passwordLength = codePoints(draft.password);
  if (passwordLength < passwordLimits.min || passwordLength > passwordLimits.max) {
    return fail("password", errorMessages.invalid_password);
  }
  if (mode === "login") return { ok: true, mode, input: { nickname, password: draft.password } };
  const invite = cleanInvite(draft.invite);
  if (!INVITE.test(invite)) return fail("invite", authTexts.partialInvite);
  return {
    ok: true,
    mode,
    input: { invite, nickname, display_name: displayName, password: draft.password, avatar_id: avatarId },
  };
}

// Which field a failure code of `login` or `register` is about; other codes mark none.
export const fieldOfCode: Readonly<Record<string, FieldKey>> = {
  invalid_invite: "invite",
  nickname_taken: "nickname",
  invalid_credentials: "password",
  invalid_display_name: "display",
  invalid_password: "password",
  invalid_nickname: "nickname",
};

export function failureError(failure: unknown): FieldError {
  const field =
    typeof failure === "string" && Object.hasOwn(fieldOfCode, failure) ? fieldOfCode[failure]! : "";
  return { field, text: errorMessage(failure) };
}
