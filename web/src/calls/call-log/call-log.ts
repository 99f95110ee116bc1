import { Store } from "../../core/store";
import { isCallEventKey, type CallEventKey } from "./call-event-texts";

// A short local record of what happened in calls, for the user to copy into a support message. It lives in
// this machine's web storage and is never sent anywhere. The media side writes it as much as the signalling
// does, from voice channels and the microphone test too, so it is one page-wide log rather than a store of
// the signed-in session: it outlives sign-outs and restarts and is cleared only by the user.

export interface CallLogEntry {
  // Milliseconds since the epoch.
  at: number;
  event: CallEventKey;
}

export const callLogLimit = 100;
export const CALL_LOG_KEY = "korvel.call-diagnostics.v1";

// The stored text as a log: entries that are not well-formed are dropped one by one, anything unreadable as a
// whole gives the empty log.
export function parseCallLog(text: string | null): CallLogEntry[] {
  let value: unknown;
  try {
    value = JSON.parse(text ?? "[]");
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  const entries: CallLogEntry[] = [];
  for (const item of value as unknown[]) {
    if (typeof item !== "object" || item === null) continue;
    const { at, event } = item as { at?: unknown; event?: unknown };
    if (typeof at !== "number" || !Number.isFinite(at) || !isCallEventKey(event)) continue;
    entries.push({ at, event });
  }
  return entries.slice(-callLogLimit);
}

export class CallLog {
  readonly #entries: Store<readonly CallLogEntry[]>;
  readonly #storage: () => Storage;

  constructor(storage: () => Storage = () => window.localStorage) {
    this.#storage = storage;
    let text: string | null = null;
    try {
      text = storage().getItem(CALL_LOG_KEY);
    } catch {
      // Storage that cannot be read starts the log empty.
    }
    this.#entries = new Store<readonly CallLogEntry[]>(parseCallLog(text));
  }

  readonly getSnapshot = (): readonly CallLogEntry[] => this.#entries.getSnapshot();
  readonly subscribe = (listener: () => void): (() => void) => this.#entries.subscribe(listener);

  // Replaces the log; a storage that refuses the write leaves it in memory for this page's life.
  readonly save = (entries: readonly CallLogEntry[]): void => {
    const kept = entries.slice(-callLogLimit);
    try {
      this.#storage().setItem(CALL_LOG_KEY, JSON.stringify(kept));
    } catch {
      // Kept in memory only.
    }
    this.#entries.set(kept);
  };

  readonly log = (event: CallEventKey): void => {
    this.save([...this.getSnapshot().slice(-(callLogLimit - 1)), { at: Date.now(), event }]);
  };
}

// The page's one log, loaded when the page starts.
export const callLog = new CallLog();

export const logCallEvent = (event: CallEventKey): void => callLog.log(event);
export const saveCallLog = (entries: readonly CallLogEntry[]): void => callLog.save(entries);
export const subscribeCallLog = (listener: () => void): (() => void) => callLog.subscribe(listener);
