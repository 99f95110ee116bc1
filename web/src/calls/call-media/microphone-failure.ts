import type { CallEventKey } from "../call-log/call-event-texts";
import { errorName } from "../../media/microphone/microphone-error-text";

// What the call log says about a microphone that would not open, by the engine's error name.
export function microphoneFailureEvent(error: unknown): CallEventKey {
  const name = errorName(error);
  if (name === "NotAllowedError") return "denied";
  if (name === "NotFoundError" || name === "OverconstrainedError") return "noDevice";
  return "deviceError";
}
