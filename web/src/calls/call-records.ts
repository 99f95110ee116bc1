// The shapes of the server's call answers, which the host passes on unread. Only the page reads them, and it
// reads them leniently: a field of the wrong type counts as absent rather than failing the whole answer.

export type CallPhase = "ringing" | "active";

export interface PersonalCall {
  id: string;
  // Anything but "ringing" or "active" counts as neither: no ringtone, no media.
  phase: string;
  // The other side placed the call.
  incoming: boolean;
  // The other user's id, matched against the friends list.
  peer: string;
}

export interface CallFinish {
  // The call that ended.
  id: string;
  reason: string;
}

// The answer of every call action but "join".
export interface PersonalCallState {
  call: PersonalCall | null;
  finished: CallFinish | null;
}

// The answer of "join": where the media room is and the access token for it.
export interface JoinResult {
  url: string;
  token: string;
}

export type CallAction = "state" | "start" | "accept" | "join" | "end";

// What the page sends with `personal_call`: `id` and `peer` are left out where an action needs neither.
export interface CallRequest {
  action: CallAction;
  // This signed-in session's device id.
  device: string;
  id?: string;
  peer?: string;
}

const NOT_A_CALL_ANSWER = "internal";

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

const text = (value: unknown): string | null => (typeof value === "string" && value !== "" ? value : null);

function readCall(value: unknown): PersonalCall | null | undefined {
  if (value === null || value === undefined) return null;
  if (!isRecord(value)) return undefined;
  const id = text(value.id);
  const peer = text(value.peer);
  if (id === null || peer === null || typeof value.phase !== "string" || typeof value.incoming !== "boolean")
    return undefined;
  return { id, phase: value.phase, incoming: value.incoming, peer };
}

function readFinish(value: unknown): CallFinish | null {
  if (!isRecord(value)) return null;
  const id = text(value.id);
  if (id === null) return null;
  return { id, reason: typeof value.reason === "string" ? value.reason : "" };
}

// A call answer the page can act on, or the code "internal" thrown: an answer that is no object, or whose call
// is unreadable, must not pass for "no call", which would drop a call that is still ringing.
export function readCallState(value: unknown): PersonalCallState {
  if (!isRecord(value)) throw NOT_A_CALL_ANSWER;
  const call = readCall(value.call);
  if (call === undefined) throw NOT_A_CALL_ANSWER;
  return { call, finished: readFinish(value.finished) };
}

export function readJoinResult(value: unknown): JoinResult {
  if (!isRecord(value)) throw NOT_A_CALL_ANSWER;
  const url = text(value.url);
  const token = text(value.token);
  if (url === null || token === null) throw NOT_A_CALL_ANSWER;
  return { url, token };
}
