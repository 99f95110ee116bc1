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
